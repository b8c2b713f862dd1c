#pragma once
// The engine's audio backend on a real device, through SDL2_mixer: each AudioSource plays on
// mixer channels of its own (one for its clip, more for one-shots beside it); a muted source
// keeps playing at volume 0, so unmuting picks the sound up where it has got to. Without an
// audio device every call does nothing: sound is off, never an error.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace desktop {

class SdlAudio : public engine::AudioSystem {
 public:
  explicit SdlAudio(std::string contentRoot);
  ~SdlAudio() override;

  // Opens the default device; false (sound off) when there is none. Safe to skip.
  bool Open();
  bool isOpen() const { return open_; }

  void Play(uint64_t sourceId, const engine::AudioClip& clip, float volume, bool loop, bool oneShot,
            bool muted) override;
  void Stop(uint64_t sourceId) override;
  void SetMuted(uint64_t sourceId, bool muted) override;
  void SetVolume(uint64_t sourceId, float volume) override;

 private:
  struct SourceState {
    float volume = 1.0f;
    bool muted = false;
    int mainChannel = -1;  // the channel of its clip; -1: none
  };
  Mix_Chunk* ChunkOf(const engine::AudioClip& clip);
  std::vector<int> ChannelsOf(uint64_t sourceId) const;  // still playing for the source
  void ApplyVolume(uint64_t sourceId);

  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;  // by path; nullptr: unreadable, not retried
  std::map<uint64_t, SourceState> sources_;
  std::vector<uint64_t> channelOwner_;         // source id per mixer channel (0: none)
};

}  // namespace desktop
