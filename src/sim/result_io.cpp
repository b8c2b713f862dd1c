/*
 * Converts a RunResult to JSON text and back. List entries are stored as bare arrays without field
 * names, so the positions in both functions must agree and have to be changed together.
 */
#include "sim/result_io.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

std::string ResultToJson(const RunResult& r) {
  json j;
  j["policy"] = r.policy;
  j["seed"] = r.seed;
  j["mode"] = r.mode;
  j["hours"] = r.hours;
  j["playedHours"] = r.playedHours;
  // A list without entries never creates its key, because only push_back does. ResultFromJson
  // therefore reads these three lists with an empty array as the default.
  for (const Milestone& m : r.milestones) j["milestones"].push_back({m.name, m.hours});
  for (const Purchase& p : r.purchases) j["purchases"].push_back({p.hours, p.playHours, p.world, p.part, p.item, p.price});
  for (const Sample& s : r.recentSamples)
    j["recentSamples"].push_back({s.hours, s.world, s.totalLevel, s.goldPerSecond, s.servedPerMinute, s.capacityPerMinute,
                            s.turnedAway});
  j["goldBySource"] = r.goldBySource;
  j["gemsBySource"] = r.gemsBySource;
  j["finalGold"] = r.finalGold;
  j["finalWorld"] = r.finalWorld;
  j["trainings"] = r.trainings;
  j["capacityTrainings"] = r.capacityTrainings;
  j["turnedAway"] = r.turnedAway;
  j["offlineGold8h"] = r.offlineGold8h;
  j["playedGold8h"] = r.playedGold8h;
  // Only the counts of the series travel in the text, not its samples.
  j["seriesSamples"] = r.series.samples;
  j["seriesPresses"] = r.series.presses;
  return j.dump();
}

// Entries are appended to the lists, so `r` should be a fresh result. On failure it may be left
// partly filled.
bool ResultFromJson(const std::string& text, RunResult* r, std::string* error) {
  // Malformed text, a key missing from at() and a value of the wrong type all throw exceptions
  // derived from json::exception, so the one handler turns each into a message and false.
  try {
    const json j = json::parse(text);
    r->policy = j.at("policy");
    r->seed = j.at("seed");
    r->mode = j.at("mode");
    r->hours = j.at("hours");
    r->playedHours = j.at("playedHours");
    for (const json& m : j.value("milestones", json::array())) r->milestones.push_back({m[0], m[1]});
    for (const json& p : j.value("purchases", json::array())) r->purchases.push_back({p[0], p[1], p[2], p[3], p[4], p[5]});
    for (const json& s : j.value("recentSamples", json::array()))
      r->recentSamples.push_back({s[0], s[1], s[2], s[3], s[4], s[5], s[6]});
    r->goldBySource = j.at("goldBySource").get<std::map<std::string, double>>();
    r->gemsBySource = j.at("gemsBySource").get<std::map<std::string, double>>();
    r->finalGold = j.at("finalGold");
    r->finalWorld = j.at("finalWorld");
    r->trainings = j.at("trainings");
    r->capacityTrainings = j.at("capacityTrainings");
    r->turnedAway = j.at("turnedAway");
    r->offlineGold8h = j.at("offlineGold8h");
    r->playedGold8h = j.at("playedGold8h");
    r->series.samples = j.at("seriesSamples");
    r->series.presses = j.at("seriesPresses");
    return true;
  } catch (const json::exception& e) {
    *error = std::string("a run's result cannot be read: ") + e.what();
    return false;
  }
}
