/*
 * Plays the engine's sounds on SDL_mixer channels, keyed by source id. A play call records the
 * source's volume and mute state, fetches the clip's chunk from a cache, starts it on a free
 * channel and notes the source as that channel's owner; stopping and volume changes then find
 * their channels through this ownership table. Volume and mute state is recorded even while the
 * device is closed, but playback needs a successful open first.
 */
#include "app/desktop/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/log.h"

namespace desktop {

namespace {
constexpr int kChannels = 24;
}

SdlAudio::SdlAudio(std::string contentRoot) : AudioSystem(std::move(contentRoot)) {}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  // A playing channel still reads its chunk, so playback stops before the chunks are freed, and
  // both happen while the mixer is open.
  Mix_HaltChannel(-1);
  for (auto& [path, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::log::Info(std::string("No audio device, sound is off: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
    engine::log::Info(std::string("No audio device, sound is off: ") + Mix_GetError());
    // Undoes the subsystem start above, since the destructor does nothing while open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  channelOwner_.assign(kChannels, 0);
  open_ = true;
  return true;
}

Mix_Chunk* SdlAudio::ChunkOf(const engine::AudioClip& clip) {
  if (clip.path.empty()) return nullptr;
  if (auto it = chunks_.find(clip.path); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(clip.path.c_str());
  if (!chunk) engine::log::Warn("Sound clip not playable: " + clip.path + ": " + Mix_GetError());
  chunks_[clip.path] = chunk;
  return chunk;
}

std::vector<int> SdlAudio::ChannelsOf(uint64_t sourceId) const {
  std::vector<int> channels;
  // A sound that ends by itself leaves its owner id behind, so ownership alone doesn't mean the
  // channel is in use.
  for (int c = 0; c < static_cast<int>(channelOwner_.size()); ++c)
    if (channelOwner_[c] == sourceId && Mix_Playing(c)) channels.push_back(c);
  return channels;
}

void SdlAudio::ApplyVolume(uint64_t sourceId) {
  const SourceState& s = sources_[sourceId];
  int volume = s.muted ? 0 : static_cast<int>(std::lround(s.volume * MIX_MAX_VOLUME));
  for (int c : ChannelsOf(sourceId)) Mix_Volume(c, volume);
}

void SdlAudio::Play(uint64_t sourceId, const engine::AudioClip& clip, float volume, bool loop, bool oneShot,
                    bool muted) {
  SourceState& s = sources_[sourceId];
  s.volume = volume;
  s.muted = muted;
  if (!open_) return;
  // The clip may have ended and its channel gone to another source, so the owner is checked before
  // halting.
  if (!oneShot && s.mainChannel >= 0 && channelOwner_[s.mainChannel] == sourceId) {
    Mix_HaltChannel(s.mainChannel);
    s.mainChannel = -1;
  }
  Mix_Chunk* chunk = ChunkOf(clip);
  if (!chunk) return;
  int channel = Mix_PlayChannel(-1, chunk, loop && !oneShot ? -1 : 0);
  if (channel < 0) return;  // every channel busy: this sound is dropped
  channelOwner_[channel] = sourceId;
  if (!oneShot) s.mainChannel = channel;
  // A mixer channel keeps its volume from sound to sound, so it is set on each start.
  Mix_Volume(channel, muted ? 0 : static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void SdlAudio::Stop(uint64_t sourceId) {
  if (!open_) return;
  for (int c : ChannelsOf(sourceId)) {
    Mix_HaltChannel(c);
    channelOwner_[c] = 0;
  }
  sources_[sourceId].mainChannel = -1;
}

void SdlAudio::SetMuted(uint64_t sourceId, bool muted) {
  sources_[sourceId].muted = muted;
  if (open_) ApplyVolume(sourceId);
}

void SdlAudio::SetVolume(uint64_t sourceId, float volume) {
  sources_[sourceId].volume = volume;
  if (open_) ApplyVolume(sourceId);
}

}  // namespace desktop
