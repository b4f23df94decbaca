#include "dos_compare/comparison.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <optional>

#include "pc/dos_functions.h"

namespace dos_compare {

namespace {

namespace fn = pc::dos_fn;

// A stamp this far outside the window of the runs is not the time of asking.
constexpr std::time_t kSlackSeconds = 300;

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string stamp(std::uint16_t time, std::uint16_t date, const RunWindow& window) {
  std::tm when{};
  when.tm_year = 80 + (date >> 9);
  when.tm_mon = ((date >> 5) & 15) - 1;
  when.tm_mday = date & 31;
  when.tm_hour = time >> 11;
  when.tm_min = (time >> 5) & 63;
  when.tm_sec = (time & 31) * 2;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", 1980 + (date >> 9),
                (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
  std::tm copy = when;
  const std::time_t at = ::timegm(&copy);
  if (when.tm_mon >= 0 && at >= window.from - kSlackSeconds && at <= window.to + kSlackSeconds) {
    return "now";
  }
  return text;
}

// A DOS name with its control and code page bytes written as \xNN, so that
// reports and the differences list stay plain ASCII.
std::string printable(const std::string& name) {
  std::string text;
  for (const unsigned char c : name) {
    text += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "\\x" + hex(c, 2);
  }
  return text;
}

std::uint16_t word(const std::array<std::uint8_t, StepRecord::kDtaBytes>& dta, std::size_t at) {
  return static_cast<std::uint16_t>(dta[at] | dta[at + 1] << 8);
}

std::string foundName(const StepRecord& record) {
  std::string name;
  for (std::size_t i = 0x1E; i < record.dta.size() && record.dta[i] != 0; ++i) {
    name += static_cast<char>(record.dta[i]);
  }
  return name;
}

// The size of an entry, with whether it is a directory, whose size DOS
// gives as 0 and a host may not.
std::string sizeOf(std::uint8_t attributes, std::uint32_t size) {
  return (attributes & 0x10 ? "directory, size " : "size ") + std::to_string(size);
}

std::uint32_t foundSize(const StepRecord& record) {
  return word(record.dta, 0x1A) | std::uint32_t{word(record.dta, 0x1C)} << 16;
}

// The answer of a request as the registers it returns: the ones DOS defines
// for it, and on a failure the code and the extended error's.
std::string answer(const Step& step, const StepRecord& record, const RunWindow& window) {
  switch (step.function()) {
    case fn::selectDrive:
    case fn::currentDrive:
      return "AL=" + hex(record.ax & 0xFF, 2);
    case fn::diskFreeSpace:
      if (record.ax == 0xFFFF) return "AX=FFFF";
      return "AX=" + hex(record.ax, 4) + " BX=" + hex(record.bx, 4) + " CX=" + hex(record.cx, 4) +
             " DX=" + hex(record.dx, 4);
    default:
      break;
  }
  if (record.carry()) {
    std::string text = "error " + hex(record.ax, 4);
    if (record.extendedCode != record.ax) text += ", 59h " + hex(record.extendedCode, 4);
    return text;
  }
  switch (step.function()) {
    case fn::create:
    case fn::open:
      return "handle " + hex(record.ax, 4);
    case fn::read:
      return "read " + std::to_string(record.ax) + " sum " + hex(record.readSum, 4);
    case fn::write:
      return "wrote " + std::to_string(record.ax);
    case fn::attributes:
      return step.subfunction() == 0 ? "CX=" + hex(record.cx, 4) : "ok";
    case fn::findFirst:
    case fn::findNext:
      return "found " + printable(foundName(record));
    case fn::fileTimes:
      return step.subfunction() == 0 ? "stamp " + stamp(record.cx, record.dx, window) : "ok";
    default:
      return "ok";
  }
}

std::optional<std::string> errorDetail(const Step& step, const StepRecord& record) {
  const bool failed = step.function() == fn::diskFreeSpace ? record.ax == 0xFFFF : record.carry();
  if (!failed || step.function() == fn::selectDrive || step.function() == fn::currentDrive) {
    return std::nullopt;
  }
  return "class " + hex(record.errorClass, 2) + " action " + hex(record.action, 2) + " locus " +
         hex(record.locus, 2);
}

std::string criticalErrors(const StepRecord& record) {
  if (record.criticalErrors == 0) return "none";
  return std::to_string(record.criticalErrors) + " call(s), last AH=" + hex(record.criticalAh, 2) +
         " DI=" + hex(record.criticalCode, 2);
}

std::string hosted(const HostEntry& entry) {
  if (entry.directory) return "directory";
  return "file of " + std::to_string(entry.size) + " bytes, content " +
         hex(static_cast<unsigned>(entry.digest >> 32), 8) +
         hex(static_cast<unsigned>(entry.digest & 0xFFFFFFFF), 8);
}

// Named values in the order they arose (steps in order, paths sorted).
using Named = std::vector<std::pair<std::string, std::string>>;

// Both sides of a set of named values, each name missing on a side shown as
// "absent" there.
void compareNamed(const Named& dosbox, const Named& here, const Difference& base,
                  std::vector<Difference>& out) {
  Named order = dosbox;
  std::map<std::string, std::pair<std::string, std::string>> both;
  for (const auto& [name, value] : dosbox) both[name] = {value, "absent"};
  for (const auto& [name, value] : here) {
    auto [it, fresh] = both.try_emplace(name, "absent", value);
    if (fresh) {
      order.emplace_back(name, value);
    } else {
      it->second.second = value;
    }
  }
  for (const auto& entry : order) {
    const auto& [dosboxValue, hereValue] = both[entry.first];
    if (dosboxValue == hereValue) continue;
    Difference difference = base;
    difference.where += entry.first;
    difference.dosbox = dosboxValue;
    difference.here = hereValue;
    out.push_back(difference);
  }
}

// The entries of a listing by path, each as its size, its attributes and
// its stamp, so that a difference in one of them leaves the others compared.
// Two entries of one name (which a damaged directory can hold) are told
// apart by a count after the second.
Named listed(const std::vector<ListedEntry>& entries, const RunWindow& window) {
  std::map<std::string, const ListedEntry*> sorted;
  for (const ListedEntry& entry : entries) {
    std::string path = printable(entry.path);
    for (int copy = 2; sorted.contains(path); ++copy) {
      path = printable(entry.path) + " #" + std::to_string(copy);
    }
    sorted[path] = &entry;
  }
  Named out;
  for (const auto& [path, entry] : sorted) {
    out.emplace_back(path, sizeOf(entry->attributes, entry->size));
    out.emplace_back(path + " attr", hex(entry->attributes, 2));
    out.emplace_back(path + " stamp", stamp(entry->time, entry->date, window));
  }
  return out;
}

Named hosted(const std::vector<HostEntry>& entries) {
  Named out;
  for (const HostEntry& entry : entries) out.emplace_back(printable(entry.path), hosted(entry));
  return out;
}

}  // namespace

std::string describeRequest(const Step& step) {
  std::string text = hex(step.ax, 4);
  if (step.name) text += " " + printable(*step.name);
  if (!step.handle.empty()) text += " on " + step.handle;
  if (step.cx != 0) text += " CX=" + hex(step.cx, 4);
  if (step.dx != 0) text += " DX=" + hex(step.dx, 4);
  if (step.bx != 0) text += " BX=" + hex(step.bx, 4);
  return text;
}

std::vector<Difference> compare(const Scenario& scenario, Medium medium, const Outcome& dosbox,
                                const Outcome& here, const RunWindow& window) {
  std::vector<Difference> out;
  Difference base;
  base.scenario = scenario.name;
  base.medium = mediumName(medium);
  Named stepsDosbox, stepsHere;
  const auto add = [&](Named& into, const Outcome& outcome) {
    for (std::size_t i = 0; i < outcome.steps.size() && i < scenario.steps.size(); ++i) {
      const Step& step = scenario.steps[i];
      const StepRecord& record = outcome.steps[i];
      const std::string n = "step " + std::to_string(i + 1);
      into.emplace_back(n + " answer", answer(step, record, window));
      const bool search = step.function() == fn::findFirst || step.function() == fn::findNext;
      if (search && !record.carry()) {
        into.emplace_back(n + " found size", sizeOf(record.dta[0x15], foundSize(record)));
        into.emplace_back(n + " found attr", hex(record.dta[0x15], 2));
        into.emplace_back(n + " found stamp",
                          stamp(word(record.dta, 0x16), word(record.dta, 0x18), window));
      }
      if (auto detail = errorDetail(step, record)) into.emplace_back(n + " 59h class", *detail);
      into.emplace_back(n + " INT 24h", criticalErrors(record));
    }
  };
  add(stepsDosbox, dosbox);
  add(stepsHere, here);
  compareNamed(stepsDosbox, stepsHere, base, out);
  // The error class is compared where both DOSes failed the request; where
  // only one did, the answers differ already.
  std::erase_if(out, [](const Difference& d) {
    return d.where.ends_with(" 59h class") && (d.dosbox == "absent" || d.here == "absent");
  });

  Difference listing = base;
  listing.where = "listing ";
  compareNamed(listed(dosbox.listing, window), listed(here.listing, window), listing, out);

  Difference host = base;
  host.where = "host ";
  compareNamed(hosted(dosbox.host), hosted(here.host), host, out);

  const std::string checkDosbox = dosbox.imageCheck.empty() ? "clean" : "damaged";
  const std::string checkHere = here.imageCheck.empty() ? "clean" : "damaged";
  if (checkDosbox != checkHere) {
    Difference check = base;
    check.where = "image check";
    check.dosbox = checkDosbox;
    check.here = checkHere;
    out.push_back(check);
  }
  return out;
}

}  // namespace dos_compare
