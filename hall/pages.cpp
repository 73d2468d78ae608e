// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/pages.h"

namespace hall {
namespace {

// A board's table; `daily` ranks it by the day.
std::string Table(const std::string& title, const std::vector<Game>& games, bool daily) {
  // The title and the names are escaped; the other cells are numbers turned into text and need
  // none.
  std::string html = "<section><h2>" + EscapeHtml(title) +
                     "</h2><table><thead><tr><th>#</th><th>Name</th><th>Score</th><th>Lines</th><th>Level</th>"
                     "<th>Crushed</th></tr></thead><tbody>\n";
  for (const Game& g : games) {
    // On a day's board `rank` is the place among all games of that CrushMode, so the day's own
    // place is taken from daily_rank, with 0 printed if there is none.
    const int64_t rank = daily ? g.daily_rank.value_or(0) : g.rank;
    html += "<tr><td>" + std::to_string(rank) + "</td><td><a href=\"/?watch=" + std::to_string(g.id) + "\">" +
            EscapeHtml(g.name) + "</a></td><td>" + std::to_string(g.score) + "</td><td>" + std::to_string(g.lines) +
            "</td><td>" + std::to_string(g.level) + "</td><td>" + std::to_string(g.crushed) + "</td></tr>\n";
  }
  if (games.empty()) html += "<tr><td colspan=\"6\">No game yet.</td></tr>\n";
  return html + "</tbody></table></section>\n";
}

}  // namespace

// Works in one pass over the input, so the ampersands it adds are not escaped again. Both quote
// marks are replaced too, which lets the result stand inside a quoted attribute.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The day goes into the titles raw, as Table escapes them. The last argument must match the list:
// true for the day's boards only.
std::string HallPage(const HallBoards& boards) {
  const std::string today = "Today, " + boards.day + ", CrushMode ";
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>KRABLO hall of fame</title>"
         "<meta name=\"viewport\" content=\"width=device-width\"></head><body>\n"
         "<h1>KRABLO hall of fame</h1>\n<p>Every score here is the one the game gave when the server replayed the "
         "player's own input.</p>\n<div style=\"display:flex;flex-wrap:wrap;gap:3em\">\n" +
         Table("CrushMode On", boards.crush_on, false) + Table("CrushMode Off", boards.crush_off, false) +
         Table(today + "On", boards.day_crush_on, true) + Table(today + "Off", boards.day_crush_off, true) +
         "</div>\n</body></html>\n";
}

}  // namespace hall
