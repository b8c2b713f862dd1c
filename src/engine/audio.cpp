/*
 * Measures WAV files, caches clips by name and tracks for each source how long its sound still
 * runs. A source updates its own fields first and then passes the call to the scene's backend, so
 * its state stays right without one. Whether it is playing is worked out from elapsed real time,
 * which Update must add each frame; the backend is not asked.
 */
#include "engine/audio.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

namespace {

// Each byte is widened before its shift, since a top byte of 128 or more would overflow a signed
// int. Bytes 44 AC 00 00 (hex) give 44100.
uint32_t ReadLittle32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::atomic<uint64_t> nextSourceId{1};

}  // namespace

// Writes the result only on success; on failure the caller's value stays as it was.
bool ReadWavDuration(const std::string& path, float* seconds) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  unsigned char header[12];
  if (!file.read(reinterpret_cast<char*>(header), 12)) return false;
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return false;
  uint32_t byteRate = 0;
  // Chunks in any order; sizes are padded to an even number of bytes.
  unsigned char chunk[8];
  while (file.read(reinterpret_cast<char*>(chunk), 8)) {
    uint32_t size = ReadLittle32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !file.read(reinterpret_cast<char*>(fmt), 16)) return false;
      byteRate = ReadLittle32(fmt + 8);
      // 16 bytes of the chunk are already read, so this skips the rest and the padding: size 18
      // skips 2, size 17 skips 1 + 1.
      file.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Without a byte rate from an earlier fmt chunk the length can't be computed. Otherwise
      // 176400 bytes at 88200 per second give 2 seconds.
      if (byteRate == 0) return false;
      *seconds = static_cast<float>(static_cast<double>(size) / byteRate);
      return true;
    } else {
      file.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
    }
  }
  return false;
}

AudioSystem::AudioSystem(std::string contentRoot) : contentRoot_(std::move(contentRoot)) {}

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  clip->path = contentRoot_ + "/sounds/" + clip->name + ".wav";
  if (!ReadWavDuration(clip->path, &clip->duration)) {
    log::Warn("Sound clip missing or unreadable: " + clip->path);
    clip->duration = 0.0f;
  }
  // Failed clips are cached too, which keeps the warning to one per name; a file added later is
  // not noticed.
  clips_.emplace(clip->name, clip);
  return clip;
}

void SilentAudio::Play(uint64_t sourceId, const AudioClip& clip, float volume, bool loop, bool oneShot,
                       bool muted) {
  plays_.push_back(PlayRecord{sourceId, clip.name, loop, oneShot, muted, volume,
                              time_ ? time_->unscaledTime : 0.0f});
}

void SilentAudio::Stop(uint64_t sourceId) { ++stops_[sourceId]; }

void SilentAudio::SetMuted(uint64_t sourceId, bool muted) { muted_[sourceId] = muted; }

void SilentAudio::SetVolume(uint64_t, float) {}

int SilentAudio::stopCount(uint64_t sourceId) const {
  auto it = stops_.find(sourceId);
  return it == stops_.end() ? 0 : it->second;
}

bool SilentAudio::IsMuted(uint64_t sourceId) const {
  auto it = muted_.find(sourceId);
  return it != muted_.end() && it->second;
}

AudioSource::AudioSource() : sourceId_(nextSourceId.fetch_add(1)) {}

AudioSystem* AudioSource::backend() const { return gameObject() ? scene().services().audio : nullptr; }

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (AudioSystem* audio = backend()) audio->SetVolume(sourceId_, volume_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (AudioSystem* audio = backend()) audio->SetMuted(sourceId_, mute_);
}

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  playedSeconds_ = 0.0f;
  if (AudioSystem* audio = backend()) audio->Play(sourceId_, *clip, volume_, loop, false, mute_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip) {
  if (!oneShotClip) return;
  // One-shots overlap, so the longest remaining time wins: with 2 s left, a 0.5 s clip leaves it
  // at 2.
  oneShotLeft_ = std::max(oneShotLeft_, oneShotClip->duration);
  if (AudioSystem* audio = backend()) audio->Play(sourceId_, *oneShotClip, volume_, false, true, mute_);
}

void AudioSource::Stop() {
  // Taken before the fields are cleared, so that a repeated Stop doesn't reach the backend.
  bool wasPlaying = playing_ || oneShotLeft_ > 0.0f;
  playing_ = false;
  oneShotLeft_ = 0.0f;
  if (!wasPlaying) return;
  if (AudioSystem* audio = backend()) audio->Stop(sourceId_);
}

bool AudioSource::isPlaying() const {
  // A clip of duration 0 that does not loop counts as finished at once, even before Update clears
  // the flag.
  bool clipRunning = playing_ && clip && (loop || playedSeconds_ < clip->duration);
  return clipRunning || oneShotLeft_ > 0.0f;
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::Update() {
  float dt = scene().time().unscaledDeltaTime;
  if (playing_) {
    playedSeconds_ += dt;
    if (!loop && (!clip || playedSeconds_ >= clip->duration)) playing_ = false;
  }
  oneShotLeft_ = std::max(0.0f, oneShotLeft_ - dt);
}

// Keeps a looping sound from outliving its source.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
