// The ride's start-up check: a content copy without the seat or the rider does not start, and
// the error names the file, where the ride would otherwise run on with the miss only logged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/host/coaster_session.h"
#include "engine/settings.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(CoasterContent, AMissingSeatOrRiderStopsTheStartAndNamesItsFile) {
  const fs::path work = fs::temp_directory_path() / ("coaster_content_check_" + std::to_string(::getpid()));
  struct Case {
    const char* file;  // removed, below the content folder
    const char* expected;
  };
  const Case cases[] = {
      {"Prefabs/EmptySeat.json", "content/Prefabs/EmptySeat.json: missing (the coaster instantiates Prefabs/EmptySeat)"},
      {"Prefabs/Customer.json", "content/Prefabs/Customer.json: missing (the coaster instantiates Prefabs/Customer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(testing_support::ContentDir(), work / "content", fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove(work / "content" / c.file));
    CoasterOptions options;
    options.contentDir = (work / "content").string();
    std::string error;
    EXPECT_EQ(CoasterSession::Create(options, engine::Settings(), &error).get(), nullptr);
    EXPECT_EQ(error, c.expected);
  }
  fs::remove_all(work);
}

}  // namespace
