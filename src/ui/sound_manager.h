#pragma once
// Music and sound effects: three players (music, game effects, interface sounds), each play
// operation cutting off what its own player was playing, and one mute switch for all three.
#include <memory>

#include "engine/audio.h"
#include "engine/game_context.h"
#include "engine/object.h"

class SoundManager : public engine::Component {
 public:
  static SoundManager* Instance() { return _instance(); }

  engine::AudioSource* backGroundMusicPlayer = nullptr;
  engine::AudioSource* soundEffectPlayer = nullptr;
  engine::AudioSource* UIEffectPlayer = nullptr;
  std::shared_ptr<const engine::AudioClip> backGroundMusic;
  std::shared_ptr<const engine::AudioClip> clickSoundEffect;
  std::shared_ptr<const engine::AudioClip> closeMenuEffect;
  std::shared_ptr<const engine::AudioClip> switchToNewPart;
  std::shared_ptr<const engine::AudioClip> addCoinSoundEffect;
  std::shared_ptr<const engine::AudioClip> equipmentAppearEffect;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void PlaySFX_Click();
  void PlaySFX_Close();
  void PlaySFX_AddGold();
  void PlaySFX_EquipmentAppear();
  void PlaySFX_SwitchToNewPart();
  void MuteAllSound();
  void OpenAllSound();

 private:
  static SoundManager*& _instance() { return engine::GameInstance<SoundManager>(); }
};

// The sound object of the gym scene: its three players and the clips from the content.
SoundManager* CreateSoundManager(engine::Scene& scene);
