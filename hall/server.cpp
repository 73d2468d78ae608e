// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/server.h"

#include <openssl/evp.h>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "hall/admission.h"
#include "hall/daily_board.h"
#include "hall/pages.h"
#include "hall/recording.h"
#include "platform/daily_game.h"
#include "platform/program_options.h"
#include "scores/score_file.h"

namespace hall {
namespace {

using nlohmann::json;

// Answers the hall's HTTP requests. A submission passes the rate limit, the body checks, a
// verifier's slot, the day check and a lookup by digest before it is verified and stored; the
// other requests read from storage and answer in JSON, text, bytes or HTML. The handlers run on
// pool threads and share one Impl, which holds the configuration, the storage, the slots, the rate
// limit and the httplib server. The constructor sets limits and routes, Bind must then succeed,
// and Serve listens on the bound port until Stop.
constexpr int64_t kLongestBoard = 100;
constexpr int64_t kDefaultBoard = 20;
constexpr size_t kHallRows = 50;
constexpr size_t kReadersBesideVerifiers = 8;

// Scripts of the web page (and its WebAssembly) come from the site alone; the hall's own
// pages and answers run nothing.
constexpr char kSitePolicy[] =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "object-src 'none'; base-uri 'none'; frame-ancestors 'none'";
// base-uri, form-action and frame-ancestors do not fall back to default-src, so 'none' there does
// not cover them and they are named one by one.
constexpr char kPagePolicy[] =
    "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// JSON with no '<', '>' or '&' in its bytes (they stand only inside strings, written as \u
// escapes), so that no browser that guesses, and no page that embeds it, finds markup in it.
void SendJson(httplib::Response& res, const json& answer) {
  std::string text;
  // Working byte by byte cannot damage a name in UTF-8: the bytes of a multi-byte character are
  // all 0x80 or above, so none of them equals '<', '>' or '&'.
  for (const char c : answer.dump()) {
    switch (c) {
      case '<': text += "\\u003c"; break;
      case '>': text += "\\u003e"; break;
      case '&': text += "\\u0026"; break;
      default: text += c;
    }
  }
  res.set_content(text, "application/json");
}

// A 4xx or 5xx answer: {"error": why}.
void Refuse(httplib::Response& res, int status, const std::string& why) {
  res.status = status;
  SendJson(res, json{{"error", why}});
}

// The two fields of the day's board are null for a game that is on none, so a client finds the
// same keys in each game.
json GameJson(const Game& g) {
  return {{"id", g.id},
          {"rank", g.rank},
          {"name", g.name},
          {"score", g.score},
          {"lines", g.lines},
          {"level", g.level},
          {"crushed", g.crushed},
          {"keys", g.keys},
          {"crush", g.crush ? "on" : "off"},
          {"session", g.session},
          {"started_ms", g.started_ms},
          {"ended_ms", g.ended_ms},
          {"daily", g.day ? json(platform::DayText(*g.day)) : json(nullptr)},
          {"daily_rank", g.daily_rank ? json(*g.daily_rank) : json(nullptr)}};
}

// Starts from json::array() because a default json value is null: with no games the answer holds
// [] and not null.
json GamesJson(const std::vector<Game>& games) {
  json list = json::array();
  for (const Game& g : games) list.push_back(GameJson(g));
  return list;
}

// A session is the same session when its recording and its starting score file are.
std::string SessionDigest(const Session& session) {
  // Hashing the parts before joining them fixes where the first one ends, so bytes cannot move
  // from the recording to the score file and give the same digest. "none" is not a hex digest, so
  // a session without a score file differs from one with any file, even an empty one.
  return Sha256Hex(Sha256Hex(session.recording) + (session.start_hst ? Sha256Hex(*session.start_hst) : "none"));
}

// Standard base64 with its padding; nullopt for anything else.
std::optional<std::string> DecodeBase64(const std::string& text) {
  // Base64 comes in groups of four characters for three bytes, which also makes the buffer below
  // exactly as large as the decoder's output.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes, so they are cut off here. "QUI=" decodes to
  // a length of 3 with one '=' at the end, which leaves the 2 bytes "AB". The test against
  // text.size() keeps the index in range for an empty text.
  size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  bytes.resize(static_cast<size_t>(length) - padding);
  return bytes;
}

struct Submission {
  Session session;
  bool daily = false;  // for the day's board
};

// The body of a submission, or why it is not one.
std::optional<Submission> SubmissionFromBody(const std::string& body, std::string& why) {
  // The last argument turns exceptions off: text that does not parse gives a discarded value,
  // which is refused with 400 and does not reach the exception handler as a 500.
  const json request = json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) {
    why = "the body is not a JSON object";
    return std::nullopt;
  }
  const auto recording = request.find("recording");
  if (recording == request.end() || !recording->is_string()) {
    why = "\"recording\" must be the text of a recording";
    return std::nullopt;
  }
  Submission submission{{recording->get<std::string>(), std::nullopt}};
  const auto daily = request.find("daily");
  if (daily != request.end() && !daily->is_boolean()) {
    why = "\"daily\" must be true or false";
    return std::nullopt;
  }
  submission.daily = daily != request.end() && daily->get<bool>();
  const auto start = request.find("start_hst");
  // A missing "start_hst" and a null one mean the same: the session began without a score file.
  if (start == request.end() || start->is_null()) return submission;
  // A value that is not a string becomes nullopt here, so wrong type, bad base64 and wrong size
  // share the one refusal below.
  std::optional<std::string> bytes = start->is_string() ? DecodeBase64(start->get<std::string>()) : std::nullopt;
  if (!bytes || bytes->size() != kScoreFileBytes) {
    why = "\"start_hst\" must be null or a score file of " + std::to_string(kScoreFileBytes) + " bytes in base64";
    return std::nullopt;
  }
  submission.session.start_hst = std::move(*bytes);
  return submission;
}

// A whole number from `low` to `high` in decimal digits, or nullopt.
std::optional<int64_t> NumberIn(const std::string& text, int64_t low, int64_t high) {
  // Both bounds must be 0 or more: a negative one would turn into a huge unsigned number in the
  // cast.
  const std::optional<uint64_t> number =
      platform::DecimalNumber(text, static_cast<uint64_t>(low), static_cast<uint64_t>(high));
  if (!number) return std::nullopt;
  return static_cast<int64_t>(*number);
}

// Submit asks for this after it has ruled out Kind::Games. Failed is answered as the server's
// trouble, any other kind as a fault of the submission.
int StatusFor(Verdict::Kind kind) { return kind == Verdict::Kind::Failed ? 500 : 422; }

}  // namespace

struct HallServer::Impl {
  Impl(ServerConfig config_in, Storage& storage_in)
      : config(std::move(config_in)),
        storage(storage_in),
        slots(config.limits.verifiers, config.limits.queue),
        rate(config.limits.submissions_per_window, config.limits.rate_window) {}

  // The steps run from cheap to costly, and each refusal ends the request. An address over its
  // rate is turned away before its body is parsed, and a body that is no submission takes no
  // verifier's slot.
  void Submit(const httplib::Request& req, httplib::Response& res) {
    // The time is taken before the wait for a slot, so a game sent just before the day changes is
    // still judged by the moment it came in.
    const auto received = config.clock();
    if (!rate.Allow(req.remote_addr)) return Refuse(res, 429, "too many submissions from this address; wait a minute");
    std::string why;
    const std::optional<Submission> submission = SubmissionFromBody(req.body, why);
    if (!submission) return Refuse(res, 400, why);
    // Reading the recording is the verifier's work too, so it waits for a verifier's slot.
    const SlotHold hold(slots);
    // `hold` lives until Submit returns, so verifying and storing happen under the same slot.
    if (!hold.held()) return Refuse(res, 503, "every verifier is busy; try again later");
    const Session& session = submission->session;
    const std::optional<hall::Recording> recording = hall::Recording::Read(session.recording, why);
    if (!recording) return Refuse(res, 422, why);
    const std::optional<int64_t> day = submission->daily ? DayCountedFor(recording->Seed(), received) : std::nullopt;
    if (submission->daily && !day) {
      return Refuse(res, 422, "a day's game must be played with the seed of the day it is sent on");
    }
    const std::string digest = SessionDigest(session);
    // A session sent again is answered from storage without a second verification. Two equal
    // submissions at the same moment can both miss here; AddSession then finds the first one's row
    // and returns that session as not created.
    if (std::optional<StoredSession> stored = storage.FindSession(digest)) return Answer(res, *stored);
    Verdict verdict = Verify(config.verifier, session, *recording);
    if (verdict.kind != Verdict::Kind::Games) return Refuse(res, StatusFor(verdict.kind), verdict.message);
    // The day applies to all games of the session, and stays empty when the submission is not for
    // the day's board.
    for (Game& game : verdict.games) game.day = day;
    Answer(res, storage.AddSession(digest, session, verdict.games));
  }

  // 201 means that the session brought at least one new game. A repeated session, or a new
  // recording whose games are all stored already, gets 200 with the games as they are stored.
  static void Answer(httplib::Response& res, const StoredSession& stored) {
    res.status = stored.created ? 201 : 200;
    SendJson(res, json{{"session", stored.id}, {"games", GamesJson(stored.games)}});
  }

  // `crush` is required, since a missing parameter reads as an empty string and is refused. The
  // others have defaults, but one that is present and malformed is refused rather than replaced by
  // its default.
  void Board(const httplib::Request& req, httplib::Response& res) {
    const std::string crush = req.get_param_value("crush");
    if (crush != "on" && crush != "off") return Refuse(res, 400, "crush must be on or off");
    const std::optional<int64_t> limit =
        req.has_param("limit") ? NumberIn(req.get_param_value("limit"), 1, kLongestBoard) : kDefaultBoard;
    if (!limit) return Refuse(res, 400, "limit must be a number from 1 to " + std::to_string(kLongestBoard));
    // `after` is the number of places to skip: after=20 with limit=20 gives places 21 to 40, so a
    // client passes the last rank it has seen to get the next page.
    const std::optional<int64_t> after =
        req.has_param("after") ? NumberIn(req.get_param_value("after"), 0, 1'000'000'000) : int64_t{0};
    if (!after) return Refuse(res, 400, "after must be a rank, 0 or more");
    const std::optional<int64_t> day =
        req.has_param("day") ? platform::DayFromText(req.get_param_value("day")) : std::nullopt;
    // An empty `day` asks storage for the all-time board, so a date that does not parse must be
    // stopped here or it would silently get that board.
    if (req.has_param("day") && !day) return Refuse(res, 400, "day must be a date, YYYY-MM-DD");
    SendJson(res, json{{"games", GamesJson(storage.Board(crush == "on", day, *limit, *after))}});
  }

  // `today` comes from the same clock that dates submissions, so a client can learn the hall's day
  // without relying on its own.
  void Hello(const httplib::Request&, httplib::Response& res) {
    SendJson(res, json{{"hall", "krablo-hall"}, {"today", platform::DayText(Today())}});
  }

  int64_t Today() const {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(config.clock().time_since_epoch());
    return platform::DayOfUnixTime(now.count());
  }

  void OneGame(const httplib::Request& req, httplib::Response& res) {
    const std::optional<Game> game = Id(req) ? storage.FindGame(*Id(req)) : std::nullopt;
    if (!game) return Refuse(res, 404, "no such game");
    SendJson(res, GameJson(*game));
  }

  void Recording(const httplib::Request& req, httplib::Response& res) {
    const std::optional<Session> session = Id(req) ? storage.FindSessionById(*Id(req)) : std::nullopt;
    if (!session) return Refuse(res, 404, "no such session");
    res.set_content(session->recording, "text/plain; charset=utf-8");
  }

  void StartHst(const httplib::Request& req, httplib::Response& res) {
    const std::optional<Session> session = Id(req) ? storage.FindSessionById(*Id(req)) : std::nullopt;
    if (!session) return Refuse(res, 404, "no such session");
    if (!session->start_hst) return Refuse(res, 404, "the session began without a score file");
    res.set_content(*session->start_hst, "application/octet-stream");
  }

  // The day is read once, so the date shown and both of the day's boards agree even when midnight
  // passes between the queries.
  void Hall(const httplib::Request&, httplib::Response& res) {
    const int64_t today = Today();
    const HallBoards boards{storage.Board(true, std::nullopt, kHallRows, 0),
                            storage.Board(false, std::nullopt, kHallRows, 0), platform::DayText(today),
                            storage.Board(true, today, kHallRows, 0), storage.Board(false, today, kHallRows, 0)};
    res.set_content(HallPage(boards), "text/html; charset=utf-8");
  }

  // Works only for routes whose pattern has a capture group, which holds the digits. The pattern
  // lets through 0 and numbers of any length; those outside the range give nullopt, which the
  // callers answer with 404.
  static std::optional<int64_t> Id(const httplib::Request& req) {
    return NumberIn(req.matches[1].str(), 1, 999'999'999'999);
  }

  // Must stay ahead of `slots` and `rate`: members are initialised in the order of declaration,
  // and both are built from config.limits.
  ServerConfig config;
  // Not owned: the caller's storage has to outlive the server.
  Storage& storage;
  VerifierSlots slots;
  RateLimit rate;
  httplib::Server http;
};

HallServer::HallServer(ServerConfig config, Storage& storage)
    : impl_(std::make_unique<Impl>(std::move(config), storage)) {
  Impl& s = *impl_;
  httplib::Server& http = s.http;
  // Read from Impl's copy, because the parameter `config` has been moved from by now.
  const ServerLimits& limits = s.config.limits;
  // With the default limits this is 1 + 16 + 8 = 25 threads: one submission being verified and 16
  // waiting still leave 8 to answer other requests.
  const size_t threads = limits.verifiers + limits.queue + kReadersBesideVerifiers;
  // httplib takes ownership of the pool returned here and deletes it.
  http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // An answer goes out in two writes, head and body: without this the second waits for the
  // client's delayed acknowledgement, some 40 ms a request.
  http.set_tcp_nodelay(true);
  http.set_payload_max_length(limits.largest_body);
  http.set_read_timeout(limits.read_timeout);
  http.set_write_timeout(limits.write_timeout);
  http.set_keep_alive_timeout(5);
  http.set_keep_alive_max_count(100);
  if (!s.config.site.empty() && !http.set_mount_point("/", s.config.site)) {
    throw std::runtime_error("cannot serve " + s.config.site + ": not a folder");
  }
  http.Post("/api/sessions", [&s](const httplib::Request& q, httplib::Response& r) { s.Submit(q, r); });
  http.Get("/api/", [&s](const httplib::Request& q, httplib::Response& r) { s.Hello(q, r); });
  http.Get("/api/board", [&s](const httplib::Request& q, httplib::Response& r) { s.Board(q, r); });
  http.Get(R"(/api/games/(\d+))", [&s](const httplib::Request& q, httplib::Response& r) { s.OneGame(q, r); });
  http.Get(R"(/api/sessions/(\d+)/recording)",
           [&s](const httplib::Request& q, httplib::Response& r) { s.Recording(q, r); });
  http.Get(R"(/api/sessions/(\d+)/start\.hst)",
           [&s](const httplib::Request& q, httplib::Response& r) { s.StartHst(q, r); });
  http.Get("/hall", [&s](const httplib::Request& q, httplib::Response& r) { s.Hall(q, r); });
  const size_t largest = limits.largest_body;
  // Gives httplib's own refusals, such as an unknown path or too large a body, the JSON form of
  // the others. An answer that already has a body came from a handler with its own reason and is
  // left alone.
  http.set_error_handler([largest](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 413) return Refuse(res, 413, "the body is larger than " + std::to_string(largest) + " bytes");
    Refuse(res, res.status, res.status == 404 ? "not found" : "the request was refused (" + std::to_string(res.status) + ")");
  });
  // Exceptions from handlers, such as a database error, end up here; the client gets a fixed text
  // without the exception's message.
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Refuse(res, 500, "the server failed");
  });
  http.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    // An error gets the strict policy on any path, since its body is the hall's JSON even where
    // the path belongs to the site. rfind with position 0 tests for the prefix alone.
    const bool ours = req.path.rfind("/api/", 0) == 0 || req.path == "/hall" || res.status >= 400;
    res.set_header("Content-Security-Policy", ours ? kPagePolicy : kSitePolicy);
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
  });
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
HallServer::~HallServer() = default;

int HallServer::Bind(const std::string& host, int port) {
  // bind_to_any_port returns the port it chose, while bind_to_port tells only whether it worked,
  // so there the requested port is handed back.
  if (port == 0) return impl_->http.bind_to_any_port(host);
  return impl_->http.bind_to_port(host, port) ? port : -1;
}

// Blocks the calling thread, so Stop has to come from another one.
void HallServer::Serve() { impl_->http.listen_after_bind(); }
void HallServer::Stop() { impl_->http.stop(); }

}  // namespace hall
