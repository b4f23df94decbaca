/*
 * Reads the table of decided differences from a markdown text and tells whether a row covers a
 * given difference. parseKnownDifferences goes through the text line by line, keeps the rows of
 * one section and collects complaints without stopping at the first. Cells are stored as plain
 * text, and matches later reads five of them as star patterns.
 */
#include "dos_compare/known_differences.h"

#include <sstream>

namespace dos_compare {

namespace {

// Takes off the outer blanks first and then one pair of backticks, so blanks inside the backticks
// stay. A blank cell becomes "", and a lone backtick is kept.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t");
  std::string cell = text.substr(first, last - first + 1);
  if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') {
    cell = cell.substr(1, cell.size() - 2);
  }
  return cell;
}

// The cells of a table row "| a | b |"; none for any other line.
std::vector<std::string> cells(const std::string& line) {
  // A cell counts only once its closing bar is found: "| a | b" gives just "a". Backticks do not
  // shield a bar, so no cell can contain one.
  std::vector<std::string> out;
  if (line.size() < 2 || line.front() != '|') return out;
  std::size_t start = 1;
  while (true) {
    const std::size_t bar = line.find('|', start);
    if (bar == std::string::npos) break;
    out.push_back(trimmed(line.substr(start, bar - start)));
    start = bar + 1;
  }
  return out;
}

bool isSeparator(const std::vector<std::string>& row) {
  for (const std::string& cell : row) {
    if (cell.find_first_not_of("-: ") != std::string::npos) return false;
  }
  return true;
}

}  // namespace

// Adds to `error` without clearing it, so the caller passes an empty string. Lines count from 1
// over the whole text.
std::vector<KnownDifference> parseKnownDifferences(const std::string& markdown,
                                                   const std::string& heading, std::string& error) {
  std::vector<KnownDifference> rows;
  std::istringstream lines(markdown);
  std::string line;
  bool inSection = false, headerSeen = false, sectionFound = false;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // A "### " line does not match this and leaves the section open.
    if (line.rfind("## ", 0) == 0) {
      inSection = line == "## " + heading;
      sectionFound = sectionFound || inSection;
      headerSeen = false;
      continue;
    }
    if (!inSection) continue;
    const std::vector<std::string> row = cells(line);
    if (row.empty()) continue;
    if (!headerSeen) {
      headerSeen = true;  // the column names
      continue;
    }
    if (isSeparator(row)) continue;
    // The bad row is left out but reading goes on, so one run reports them all.
    if (row.size() != 6 || row[5].empty()) {
      error += "line " + std::to_string(number) + ": a row needs six cells, a reason last\n";
      continue;
    }
    rows.push_back({row[0], row[1], row[2], row[3], row[4], row[5], number});
  }
  if (!sectionFound) error += "no section \"## " + heading + "\"\n";
  return rows;
}

bool matchesPattern(const std::string& pattern, const std::string& text) {
  // The usual two-finger match: remember the last star and where the text
  // stood then, and let the star take one more character on a mismatch.
  std::size_t p = 0, t = 0, star = std::string::npos, resume = 0;
  while (t < text.size()) {
    // The star is tested before the plain character, so a "*" in the text cannot use it up as a
    // literal.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      // With "a*bc" on "abbc", the first "b" fits but "c" then meets the second "b"; the star
      // takes the first "b" and the match goes on from the second.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The where-column may name several places, separated by ", ".
bool matchesPlace(const std::string& places, const std::string& where) {
  // Only this column is split, so a ", " in an answer stays part of its pattern. For the last
  // place `comma` is npos, and substr cuts the huge length to what is left.
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = places.find(", ", start);
    if (matchesPattern(places.substr(start, comma - start), where)) return true;
    if (comma == std::string::npos) return false;
    start = comma + 2;
  }
}

bool matches(const KnownDifference& known, const Difference& difference) {
  return matchesPattern(known.scenario, difference.scenario) &&
         matchesPattern(known.medium, difference.medium) &&
         matchesPlace(known.where, difference.where) &&
         matchesPattern(known.dosbox, difference.dosbox) &&
         matchesPattern(known.here, difference.here);
}

}  // namespace dos_compare
