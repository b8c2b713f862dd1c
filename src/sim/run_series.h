#pragma once
// A run's series on disk: its sample of every minute of play and its presses, appended while the
// run plays and read back once, for series.csv and the press lists. A run holds none of it in
// memory, so its size stays flat however long it plays (10,000 hours are 600,000 samples). The
// files are fixed records, written and read by the same build; they lie in a scratch folder that
// is removed with its last holder.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct Sample;
struct PressRecord;

// A folder of its own under the system's temporary folder, removed with all it holds when the
// last holder lets go. A child process that ends with _Exit removes nothing.
class ScratchFolder {
 public:
  static std::shared_ptr<ScratchFolder> Make(std::string* error);  // null, with a message, when none can be made
  explicit ScratchFolder(std::filesystem::path path) : path_(std::move(path)) {}
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Where one run's series lies: NAME.samples and NAME.presses in the folder, which it keeps.
struct RunSeries {
  std::shared_ptr<ScratchFolder> folder;  // null: no series (a result that was never played)
  std::string name;
  int64_t samples = 0;  // records written; reading checks the files hold exactly these
  int64_t presses = 0;

  std::filesystem::path SamplesPath() const { return folder->path() / (name + ".samples"); }
  std::filesystem::path PressesPath() const { return folder->path() / (name + ".presses"); }
  // Every record, in the order written; false with a message naming the file when it is
  // missing, cut short or longer than written.
  bool ForEachSample(const std::function<void(const Sample&)>& fn, std::string* error) const;
  bool ForEachPress(const std::function<void(const PressRecord&)>& fn, std::string* error) const;
};

// Appends to a series through a buffer; Close says whether every record reached its file.
class SeriesWriter {
 public:
  SeriesWriter() = default;
  ~SeriesWriter();
  SeriesWriter(const SeriesWriter&) = delete;
  SeriesWriter& operator=(const SeriesWriter&) = delete;

  bool Open(RunSeries* series, std::string* error);  // the files start empty; series counts what is added
  void Add(const Sample& sample);
  void Add(const PressRecord& press);
  bool Close(std::string* error);

 private:
  RunSeries* series_ = nullptr;
  std::FILE* samples_ = nullptr;
  std::FILE* presses_ = nullptr;
};
