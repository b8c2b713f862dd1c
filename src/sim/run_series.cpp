/*
 * Writes a run's samples and presses to two binary files and reads them back record by record.
 * SeriesWriter::Open zeroes the counts in the RunSeries it is given, and the Add calls raise them
 * as they append. The ForEach readers then hold each file to those counts, so they are usable only
 * once Close has flushed the buffers. Records go to the callback before the file's end is checked,
 * so a false return can follow records already handed out.
 */
#include "sim/run_series.h"

#include <stdlib.h>

#include <type_traits>
#include <vector>

#include "sim/run_result.h"

namespace {

// A sample is written as it lies in memory: six numbers without padding.
static_assert(std::is_trivially_copyable_v<Sample> && sizeof(Sample) == 6 * 8);

// A press: frame, game seconds, the length of the control's name, the name.
struct PressHead {
  // The name's bytes follow with no terminator: a press on a six-letter control takes 24 + 6 = 30
  // bytes.
  int64_t frame;
  double gameSeconds;
  uint64_t nameBytes;
};
constexpr uint64_t kLongestControlName = 256;  // screen control names are a few dozen letters

struct File {
  std::FILE* f;
  ~File() {
    if (f) std::fclose(f);
  }
};

std::string Unreadable(const std::filesystem::path& path, const char* why) {
  return "the run's series in " + path.string() + " cannot be read: " + why;
}

}  // namespace

std::shared_ptr<ScratchFolder> ScratchFolder::Make(std::string* error) {
  std::string pattern = (std::filesystem::temp_directory_path() / "gym-sim-XXXXXX").string();
  // mkdtemp replaces the X's in place, so afterwards pattern holds the real path.
  if (!mkdtemp(pattern.data())) {
    *error = "cannot make a folder for the runs in " + std::filesystem::temp_directory_path().string();
    return nullptr;
  }
  return std::make_shared<ScratchFolder>(pattern);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

bool RunSeries::ForEachSample(const std::function<void(const Sample&)>& fn, std::string* error) const {
  if (!folder) {
    *error = "a run without a series";
    return false;
  }
  const std::filesystem::path path = SamplesPath();
  File in{std::fopen(path.c_str(), "rb")};
  if (!in.f) {
    *error = Unreadable(path, "it is not there");
    return false;
  }
  Sample sample;
  int64_t read = 0;
  // With samples = 3 and a file of 100 bytes, two records of 48 are read, the third fread returns
  // 0, and read stays at 2: cut short.
  for (; read < samples && std::fread(&sample, sizeof sample, 1, in.f) == 1; ++read) fn(sample);
  if (read < samples || std::fgetc(in.f) != EOF) {
    *error = Unreadable(path, read < samples ? "it is cut short" : "it holds more than was written");
    return false;
  }
  return true;
}

bool RunSeries::ForEachPress(const std::function<void(const PressRecord&)>& fn, std::string* error) const {
  if (!folder) {
    *error = "a run without a series";
    return false;
  }
  const std::filesystem::path path = PressesPath();
  File in{std::fopen(path.c_str(), "rb")};
  if (!in.f) {
    *error = Unreadable(path, "it is not there");
    return false;
  }
  PressRecord press;
  PressHead head;
  int64_t read = 0;
  for (; read < presses && std::fread(&head, sizeof head, 1, in.f) == 1; ++read) {
    // Checked before the resize, so a garbled length cannot ask for a huge string. Leaving here
    // skips ++read, which makes the check below fail.
    if (head.nameBytes > kLongestControlName) break;
    press.frame = head.frame;
    press.gameSeconds = head.gameSeconds;
    press.control.resize(head.nameBytes);
    // fread returns 0 for a size of zero, so an empty name must not be taken for a failed read.
    if (head.nameBytes > 0 && std::fread(press.control.data(), head.nameBytes, 1, in.f) != 1) break;
    fn(press);
  }
  if (read < presses || std::fgetc(in.f) != EOF) {
    *error = Unreadable(path, read < presses ? "it is cut short" : "it holds more than was written");
    return false;
  }
  return true;
}

SeriesWriter::~SeriesWriter() {
  if (samples_) std::fclose(samples_);
  if (presses_) std::fclose(presses_);
}

bool SeriesWriter::Open(RunSeries* series, std::string* error) {
  series_ = series;
  series_->samples = series_->presses = 0;
  samples_ = std::fopen(series->SamplesPath().c_str(), "wb");
  presses_ = std::fopen(series->PressesPath().c_str(), "wb");
  if (!samples_ || !presses_) {
    *error = "cannot write the run's series in " + series->folder->path().string();
    return false;
  }
  return true;
}

void SeriesWriter::Add(const Sample& sample) {
  // A failed write is not noticed here: the stream's error flag stays set until Close looks at it.
  std::fwrite(&sample, sizeof sample, 1, samples_);
  ++series_->samples;
}

void SeriesWriter::Add(const PressRecord& press) {
  const PressHead head{press.frame, press.gameSeconds, press.control.size()};
  std::fwrite(&head, sizeof head, 1, presses_);
  std::fwrite(press.control.data(), 1, press.control.size(), presses_);
  ++series_->presses;
}

bool SeriesWriter::Close(std::string* error) {
  bool ok = true;
  for (std::FILE** f : {&samples_, &presses_}) {
    if (!*f) continue;
    ok = !std::ferror(*f) && ok;
    // fclose writes out what is still buffered, so a full disk may show only now. It stands before
    // "&& ok" so that it runs even after an earlier failure.
    ok = std::fclose(*f) == 0 && ok;
    *f = nullptr;
  }
  if (!ok) *error = "cannot write the run's series in " + series_->folder->path().string() + " (is the disk full?)";
  return ok;
}
