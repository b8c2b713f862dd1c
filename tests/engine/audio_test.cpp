/*
 * Builds small wave files in a temporary folder, loads them through a SilentAudio and checks the
 * durations, the play records and when a source counts as playing. The byte helpers feed Wav,
 * whose result the fixture writes to disk before the tests load clips by name. The backend takes
 * its time from the scene's clock, so calls to Frame move sounds towards their end, and sources
 * find the backend through the scene's services. The last test leaves that service unset.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/log.h"
#include "engine/scene.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Writes the lowest byte first whatever the host's byte order, as RIFF needs: 8000 (0x1F40) goes
// out as 40 1F 00 00.
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}
// The size field holds the unpadded length, while an odd body gets one zero byte so the next chunk
// starts on an even offset. "odd" is written with size 3 but takes 4 bytes, so a reader must step
// over the padding itself.
void Chunk(std::string& out, const char* id, const std::string& body) {
  out += id;
  Put32(out, static_cast<uint32_t>(body.size()));
  out += body;
  if (body.size() % 2) out += '\0';
}

// A PCM wave of `seconds`; extra chunks show the reader skips what it does not need.
std::string Wav(float seconds, uint32_t sampleRate = 8000, uint16_t channels = 1, bool extraChunks = false) {
  uint16_t bytesPerSample = 2;
  std::string fmt;
  Put16(fmt, 1);
  Put16(fmt, channels);
  Put32(fmt, sampleRate);
  // Bytes per second: 22050 Hz in stereo gives 22050 * 2 * 2 = 88200. The data size divided by
  // this is the length in seconds.
  Put32(fmt, sampleRate * channels * bytesPerSample);
  Put16(fmt, static_cast<uint16_t>(channels * bytesPerSample));
  Put16(fmt, 16);
  // The form type has no size of its own; it stands at the start of the RIFF body, before the
  // first inner chunk.
  std::string body = "WAVE";
  if (extraChunks) Chunk(body, "LIST", "odd");  // odd size: padded
  Chunk(body, "fmt ", fmt);
  if (extraChunks) Chunk(body, "fact", std::string(4, '\0'));
  // The cast cuts to whole sample frames before multiplying, so the data never ends inside a
  // frame. Half a second at 8000 Hz mono is 4000 frames, 8000 bytes.
  Chunk(body, "data", std::string(static_cast<size_t>(seconds * sampleRate) * channels * bytesPerSample, '\0'));
  std::string file;
  Chunk(file, "RIFF", body);
  return file;
}

class AudioTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side out of each other's files. Within
  // one process the path is reused, and the destructor empties it between tests.
  AudioTest() : root(fs::temp_directory_path() / ("gym_audio_test_" + std::to_string(::getpid()))) {
    fs::create_directories(root / "sounds");
    Write("click", Wav(0.5f));
    Write("music", Wav(2.0f, 22050, 2));
    audio = std::make_unique<SilentAudio>(root.string());
    // The scene is a member, so it is already built when this body runs and its clock can be
    // handed over.
    audio->SetTimeSource(&scene.time());
    scene.services().audio = audio.get();
    source = scene.CreateObject("UIEffectPlayer")->AddComponent<AudioSource>();
  }
  ~AudioTest() override { fs::remove_all(root); }
  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test loads it. Binary mode keeps the sample bytes from being changed as line ends.
    std::ofstream(root / "sounds" / (name + ".wav"), std::ios::binary) << bytes;
  }

  fs::path root;
  std::unique_ptr<SilentAudio> audio;  // outlives the scene, as a host keeps its services
  Scene scene;
  AudioSource* source;
};

TEST_F(AudioTest, WavDurationComesFromTheHeader) {
  Write("stereo", Wav(1.5f, 44100, 2, true));
  Write("garbage", "not a wave file at all");
  // Thirty bytes cover the 12-byte RIFF start, the 8-byte chunk head and 10 of the 16 format
  // bytes, so the cut falls inside "fmt ".
  Write("truncated", Wav(1.0f).substr(0, 30));
  struct Case {
    const char* name;
    bool readable;
    float seconds;
  } cases[] = {{"click", true, 0.5f}, {"music", true, 2.0f}, {"stereo", true, 1.5f},
               {"garbage", false, 0}, {"truncated", false, 0}, {"absent", false, 0}};
  for (const Case& c : cases) {
    // A start value that no real duration can have, so a reader that returns true without setting
    // it fails the check below.
    float seconds = -1.0f;
    EXPECT_EQ(ReadWavDuration((root / "sounds" / (std::string(c.name) + ".wav")).string(), &seconds), c.readable)
        << c.name;
    if (c.readable) {
      EXPECT_NEAR(seconds, c.seconds, 1e-4f) << c.name;
    }
  }
}

TEST_F(AudioTest, ClipsAreResolvedOnceAndAMissingOneWarnsOnce) {
  auto click = audio->LoadClip("click");
  EXPECT_EQ(click->path, (root / "sounds" / "click.wav").string());
  EXPECT_NEAR(click->duration, 0.5f, 1e-4f);
  EXPECT_EQ(audio->LoadClip("click"), click);

  // Created after the click was loaded, so the single expected record can only come from the two
  // loads of the missing name.
  log::Recorder recorder;
  auto missing = audio->LoadClip("no_such_sound");
  audio->LoadClip("no_such_sound");
  EXPECT_EQ(missing->name, "no_such_sound");
  EXPECT_EQ(missing->duration, 0.0f);
  EXPECT_EQ(recorder.records().size(), 1u);
  EXPECT_TRUE(recorder.Contains("no_such_sound.wav"));
}

TEST_F(AudioTest, PlayRecordsTheClipAndEndsWithItsDuration) {
  source->clip = audio->LoadClip("click");
  // Moves the clock off zero, so the recorded start time of 0.1 shows that it was read from the
  // scene.
  scene.Frame(0.1f);
  source->Play();
  ASSERT_EQ(audio->plays().size(), 1u);
  const auto& play = audio->plays()[0];
  EXPECT_EQ(play.sourceId, source->sourceId());
  EXPECT_EQ(play.clip, "click");
  EXPECT_FALSE(play.loop);
  EXPECT_FALSE(play.oneShot);
  EXPECT_NEAR(play.time, 0.1f, 1e-6f);
  EXPECT_TRUE(source->isPlaying());

  // The click lasts 0.5 s: after one frame of 0.3 s it still sounds, after two (0.6 s) it is over,
  // although game time stands still.
  scene.time().timeScale = 0.0f;  // sounds run in real time
  scene.Frame(0.3f);
  EXPECT_TRUE(source->isPlaying());
  scene.Frame(0.3f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, LoopingPlaysUntilStopped) {
  source->clip = audio->LoadClip("music");
  source->loop = true;
  source->Play();
  // Twenty frames of 0.3 s are 6 s, three times the length of the music clip.
  for (int i = 0; i < 20; ++i) scene.Frame(0.3f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(audio->plays()[0].loop);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(audio->stopCount(source->sourceId()), 1);
}

TEST_F(AudioTest, MuteKeepsPlayingSilently) {
  source->clip = audio->LoadClip("music");
  source->loop = true;
  source->Play();
  source->SetMute(true);
  EXPECT_TRUE(audio->IsMuted(source->sourceId()));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(audio->stopCount(source->sourceId()), 0);

  source->clip = audio->LoadClip("click");
  source->Play();  // a sound started while muted starts muted
  EXPECT_TRUE(audio->plays().back().muted);
  source->SetMute(false);
  EXPECT_FALSE(audio->IsMuted(source->sourceId()));
}

TEST_F(AudioTest, OneShotsPlayBesideTheClip) {
  source->clip = audio->LoadClip("music");
  // Play is never called here, so the playing state comes from the one-shot alone. It ends after
  // 0.6 s, past the 0.5 s click but well short of the 2 s clip set on the source.
  source->PlayOneShot(audio->LoadClip("click"));
  EXPECT_TRUE(audio->plays().back().oneShot);
  EXPECT_TRUE(source->isPlaying());
  scene.Frame(0.3f);
  scene.Frame(0.3f);
  EXPECT_FALSE(source->isPlaying());
  // A null clip is ignored: the record count stays at the one earlier play.
  source->PlayOneShot(nullptr);
  EXPECT_EQ(audio->plays().size(), 1u);
}

TEST_F(AudioTest, DestroyingThePlayerStopsItsSound) {
  source->clip = audio->LoadClip("music");
  source->loop = true;
  source->Play();
  // Read before the destruction, because the source must not be used once its object is gone.
  uint64_t id = source->sourceId();
  scene.Destroy(source->gameObject());
  scene.Frame(0.1f);
  EXPECT_EQ(audio->stopCount(id), 1);
}

TEST_F(AudioTest, PlayOnAwakeStartsAtTheFirstFrame) {
  auto* music = scene.CreateObject("BackGroundMusicPlayer")->AddComponent<AudioSource>();
  music->clip = audio->LoadClip("music");
  // Set after the component was added and still honoured, since the start happens in the first
  // frame and not in AddComponent.
  music->playOnAwake = true;
  EXPECT_TRUE(audio->plays().empty());
  scene.Frame(0.1f);
  ASSERT_EQ(audio->plays().size(), 1u);
  EXPECT_EQ(audio->plays()[0].clip, "music");
}

TEST(AudioWithoutBackendTest, SourcesPlayNothing) {
  Scene scene;
  auto* source = scene.CreateObject("Player")->AddComponent<AudioSource>();
  // Built by hand, as there is no backend here to load it. The source must still report its
  // playing state, and muting and stopping must work without one.
  auto clip = std::make_shared<AudioClip>();
  clip->name = "click";
  clip->duration = 1.0f;
  source->clip = clip;
  source->SetMute(true);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  scene.Frame(0.1f);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace engine
