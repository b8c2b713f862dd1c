#pragma once
// Audio: clips are content (content/sounds/<name>.wav), played by AudioSource components
// through the scene's AudioSystem backend (a device on the desktop, SilentAudio headless and in
// tests). With no backend in the scene's services, sources play nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

struct Time;

struct AudioClip {
  std::string name;       // "click"
  std::string path;       // the .wav file; empty when the clip has no file
  float duration = 0.0f;  // seconds; 0 when unknown (file missing or unreadable)
};

// Duration of a PCM .wav file in seconds from its header; false if it is not a readable WAV.
bool ReadWavDuration(const std::string& path, float* seconds);

// The backend. Sources are told apart by AudioSource::sourceId().
class AudioSystem {
 public:
  explicit AudioSystem(std::string contentRoot);
  virtual ~AudioSystem() = default;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The clip of a name, resolved to <contentRoot>/sounds/<name>.wav once and cached. A missing
  // file still gives a clip (duration 0, so the game runs silently), with one warning.
  std::shared_ptr<const AudioClip> LoadClip(std::string_view name);

  // Starts a clip on a source. oneShot: plays beside what the source plays; otherwise replaces it.
  virtual void Play(uint64_t sourceId, const AudioClip& clip, float volume, bool loop, bool oneShot,
                    bool muted) = 0;
  virtual void Stop(uint64_t sourceId) = 0;  // everything the source plays
  // Muted sources keep playing silently.
  virtual void SetMuted(uint64_t sourceId, bool muted) = 0;
  virtual void SetVolume(uint64_t sourceId, float volume) = 0;

 private:
  std::string contentRoot_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

// Plays nothing and records every call, for the headless host and tests.
class SilentAudio : public AudioSystem {
 public:
  struct PlayRecord {
    uint64_t sourceId;
    std::string clip;   // clip name
    bool loop;
    bool oneShot;
    bool muted;         // the source was muted when it started
    float volume;
    float time;         // seconds of real time of the time source (0 without one)
  };

  explicit SilentAudio(std::string contentRoot = "content") : AudioSystem(std::move(contentRoot)) {}
  // The clock that stamps the records (e.g. &scene.time()); it must outlive this object.
  void SetTimeSource(const Time* time) { time_ = time; }

  void Play(uint64_t sourceId, const AudioClip& clip, float volume, bool loop, bool oneShot,
            bool muted) override;
  void Stop(uint64_t sourceId) override;
  void SetMuted(uint64_t sourceId, bool muted) override;
  void SetVolume(uint64_t sourceId, float volume) override;

  const std::vector<PlayRecord>& plays() const { return plays_; }
  int stopCount(uint64_t sourceId) const;
  bool IsMuted(uint64_t sourceId) const;  // the last mute state told for the source
  void Clear() { plays_.clear(); }

 private:
  const Time* time_ = nullptr;
  std::vector<PlayRecord> plays_;
  std::map<uint64_t, int> stops_;
  std::map<uint64_t, bool> muted_;
};

// A player on an object. Playing runs in real time (a paused or slowed game does not stretch a
// sound); isPlaying ends with the clip's duration unless it loops.
class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;  // Start calls Play

  AudioSource();
  uint64_t sourceId() const { return sourceId_; }  // unique for the process

  float volume() const { return volume_; }
  void SetVolume(float volume);  // 0..1
  bool mute() const { return mute_; }
  void SetMute(bool mute);       // playing continues silently while muted

  void Play();                                      // the clip, from its start
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip);
  void Stop();
  bool isPlaying() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  AudioSystem* backend() const;

  uint64_t sourceId_;
  float volume_ = 1.0f;
  bool mute_ = false;
  bool playing_ = false;
  float playedSeconds_ = 0.0f;  // real time since Play
  float oneShotLeft_ = 0.0f;    // seconds until the longest running one-shot ends
};

}  // namespace engine
