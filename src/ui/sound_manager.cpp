/*
 * Plays clips on three audio sources and builds the object that holds them. CreateSoundManager
 * wires players and clips into the component, Awake registers it as the shared instance, and Start
 * begins the music. Every sound goes through PlayOn, so the conditions for staying silent are kept
 * in one place.
 */
#include "ui/sound_manager.h"

#include "engine/scene.h"

namespace {
// A missing player or a viewer-free scene makes this a no-op, so callers needn't check either.
void PlayOn(engine::AudioSource* player, const std::shared_ptr<const engine::AudioClip>& clip) {
  if (!player || player->scene().viewerFree()) return;
  player->clip = clip;
  player->Play();
}
}  // namespace

void SoundManager::Awake() { _instance() = this; }

void SoundManager::OnDestroy() {
  // The check keeps a manager that is destroyed late from clearing a newer one's registration.
  if (_instance() == this) _instance() = nullptr;
}

void SoundManager::Start() { PlayOn(backGroundMusicPlayer, backGroundMusic); }

void SoundManager::PlaySFX_Click() { PlayOn(UIEffectPlayer, clickSoundEffect); }
void SoundManager::PlaySFX_Close() { PlayOn(UIEffectPlayer, closeMenuEffect); }
void SoundManager::PlaySFX_AddGold() { PlayOn(soundEffectPlayer, addCoinSoundEffect); }
void SoundManager::PlaySFX_EquipmentAppear() { PlayOn(soundEffectPlayer, equipmentAppearEffect); }
void SoundManager::PlaySFX_SwitchToNewPart() { PlayOn(UIEffectPlayer, switchToNewPart); }

void SoundManager::MuteAllSound() {
  for (engine::AudioSource* p : {backGroundMusicPlayer, soundEffectPlayer, UIEffectPlayer})
    if (p) p->SetMute(true);
}

void SoundManager::OpenAllSound() {
  for (engine::AudioSource* p : {backGroundMusicPlayer, soundEffectPlayer, UIEffectPlayer})
    if (p) p->SetMute(false);
}

SoundManager* CreateSoundManager(engine::Scene& scene) {
  engine::GameObject* root = scene.CreateObject("SoundManager");
  auto player = [&](const char* name) {
    return scene.CreateObject(name, root)->AddComponent<engine::AudioSource>();
  };
  engine::AudioSource* music = player("BackGroundMusicPlayer");
  music->loop = true;
  music->SetVolume(0.5f);
  engine::AudioSource* effects = player("SoundEffectPlayer");
  engine::AudioSource* ui = player("UIEffectPlayer");
  SoundManager* manager = root->AddComponent<SoundManager>();
  // Start reads the music player and its clip, so both must be set before it runs.
  manager->backGroundMusicPlayer = music;
  manager->soundEffectPlayer = effects;
  manager->UIEffectPlayer = ui;
  // Without an audio system the clips stay null; the sound switch then counts the click as zero
  // seconds long and mutes at once.
  if (engine::AudioSystem* audio = scene.services().audio) {
    manager->backGroundMusic = audio->LoadClip("music");
    manager->clickSoundEffect = audio->LoadClip("click");
    manager->closeMenuEffect = audio->LoadClip("close");
    manager->switchToNewPart = audio->LoadClip("new_part");
    manager->addCoinSoundEffect = audio->LoadClip("coin");
    manager->equipmentAppearEffect = audio->LoadClip("equipment_appear");
  }
  return manager;
}
