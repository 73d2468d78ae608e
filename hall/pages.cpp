// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/pages.h"

namespace hall {
namespace {

std::string Table(const char* title, const std::vector<Game>& games) {
  std::string html = "<section><h2>";
  html += title;
  html += "</h2><table><thead><tr><th>#</th><th>Name</th><th>Score</th><th>Lines</th><th>Level</th>"
          "<th>Crushed</th></tr></thead><tbody>\n";
  for (const Game& g : games) {
    html += "<tr><td>" + std::to_string(g.rank) + "</td><td><a href=\"/?watch=" + std::to_string(g.id) + "\">" +
            EscapeHtml(g.name) + "</a></td><td>" + std::to_string(g.score) + "</td><td>" + std::to_string(g.lines) +
            "</td><td>" + std::to_string(g.level) + "</td><td>" + std::to_string(g.crushed) + "</td></tr>\n";
  }
  if (games.empty()) html += "<tr><td colspan=\"6\">No game yet.</td></tr>\n";
  return html + "</tbody></table></section>\n";
}

}  // namespace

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

std::string HallPage(const std::vector<Game>& crush_on, const std::vector<Game>& crush_off) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>KRABLO hall of fame</title>"
         "<meta name=\"viewport\" content=\"width=device-width\"></head><body>\n"
         "<h1>KRABLO hall of fame</h1>\n<p>Every score here is the one the game gave when the server replayed the "
         "player's own input.</p>\n<div style=\"display:flex;flex-wrap:wrap;gap:3em\">\n" +
         Table("CrushMode On", crush_on) + Table("CrushMode Off", crush_off) + "</div>\n</body></html>\n";
}

}  // namespace hall
