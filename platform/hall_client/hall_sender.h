// SPDX-License-Identifier: GPL-3.0-or-later
// The sends to the hall, on a thread of their own, so that the game never waits for the
// network: the run's session at each game over, and what the outbox kept from earlier runs.
// Whatever is not taken for good waits in the outbox.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/hall_client/outbox.h"
#include "platform/hall_client/session_body.h"

namespace platform::hall_client {

class HallSender {
 public:
  // Posts a body, on the sender's thread; returns soon once `give_up` is set.
  using Post = std::function<PostResult(const std::string& body, const std::atomic<bool>& give_up)>;
  // One line for the player, from the sender's thread.
  using Say = std::function<void(const std::string& line)>;
  // Makes the body of a send when it goes (or is put in the outbox); nullopt when it cannot,
  // having said why.
  using BodyMaker = std::function<std::optional<std::string>()>;

  // The run's session goes as the outbox entry `run_name` when it cannot be sent.
  HallSender(Outbox outbox, std::string run_name, Post post, Say say);
  // As Finish with no time to wait.
  ~HallSender();
  HallSender(const HallSender&) = delete;
  HallSender& operator=(const HallSender&) = delete;

  // The outbox's entries of earlier runs go, one after the other.
  void SendOutbox();
  // The run's session as `make` gives it when it goes; it replaces a send of the run not yet
  // begun, which it holds. Never waits for the network.
  void Send(BodyMaker make);
  // Gives the sends under way and waiting up to `grace`, then puts what is left in the outbox
  // and returns at once; the thread is left to end on its own, and sends nothing more.
  void Finish(std::chrono::milliseconds grace);

 private:
  struct Job {
    std::string name;  // the outbox entry it is, or becomes
    std::string body;  // an outbox entry's
    BodyMaker make;    // the run's
    bool from_outbox = false;
  };
  static std::optional<std::string> BodyOf(const Job& job) { return job.make ? job.make() : job.body; }

  // Shared with the thread, which may outlive this object's owner's wait.
  struct Shared {
    Shared(Outbox outbox_in, std::string run_name_in, Post post_in, Say say_in)
        : outbox(std::move(outbox_in)), run_name(std::move(run_name_in)), post(std::move(post_in)), say(std::move(say_in)) {}
    Outbox outbox;
    std::string run_name;
    Post post;
    Say say;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> waiting;
    std::optional<Job> under_way;
    bool settling = false;  // the job under way is answered, its outbox entry being written
    bool finished = false;  // no more sends; the thread ends as soon as it can
    bool ended = false;     // the thread has
    std::atomic<bool> give_up = false;
  };
  static void Work(const std::shared_ptr<Shared>& shared);
  // Says the hall's answer; the job leaves the outbox unless the answer keeps it there, where
  // it was put before it went unless `unkept` says why it could not be.
  static void Settle(Shared& shared, const Job& job, const std::string& unkept, const PostResult& result);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace platform::hall_client
