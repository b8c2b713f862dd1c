#pragma once
// The attribution gate's process-wide difficulty state, set by the login reply.
struct AntiCheatingHelper {
  static inline bool isServerController = false;  // a login reply has been applied
  static inline bool isSimple = false;            // the server chose the easy difficulty
  static inline float difRatioa = 0.0f;           // experience damping ratio of the last reply
};
