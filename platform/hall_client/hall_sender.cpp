// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hall_client/hall_sender.h"

#include <csignal>
#include <utility>
#include <vector>

namespace platform::hall_client {
namespace {

constexpr auto kThreadEnd = std::chrono::milliseconds(1500);  // for a post that was told to give up

}  // namespace

HallSender::HallSender(Outbox outbox, std::string run_name, Post post, Say say)
    : shared_(std::make_shared<Shared>(std::move(outbox), std::move(run_name) + ".json", std::move(post), std::move(say))) {
  // The thread takes no signal: a close is the machine thread's to see at once, and a
  // connection the hall cut leaves a write failing rather than the program ended.
  sigset_t all, kept;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &kept);
  thread_ = std::thread(Work, shared_);
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

HallSender::~HallSender() { Finish(std::chrono::milliseconds(0)); }

void HallSender::SendOutbox() {
  Shared& s = *shared_;
  std::vector<Job> jobs;
  for (const std::string& name : s.outbox.Names()) {
    if (name == s.run_name) continue;
    std::string error;
    if (std::optional<std::string> body = s.outbox.Read(name, error)) {
      jobs.push_back({name, std::move(*body), nullptr, true});
    } else {
      s.say("the outbox's " + name + " stays unsent: " + error);
    }
  }
  const std::lock_guard lock(s.mutex);
  if (s.finished) return;
  for (Job& job : jobs) s.waiting.push_back(std::move(job));
  s.changed.notify_all();
}

void HallSender::Send(BodyMaker make) {
  Shared& s = *shared_;
  const std::lock_guard lock(s.mutex);
  if (s.finished) return;
  for (Job& job : s.waiting) {
    if (job.name == s.run_name) {
      job.make = std::move(make);
      return;
    }
  }
  s.waiting.push_back({s.run_name, "", std::move(make), false});
  s.changed.notify_all();
}

void HallSender::Finish(std::chrono::milliseconds grace) {
  if (!thread_.joinable()) return;
  Shared& s = *shared_;
  std::vector<Job> left;
  {
    std::unique_lock lock(s.mutex);
    s.changed.wait_for(lock, grace, [&s] { return s.waiting.empty() && !s.under_way; });
    // An answered post has its outbox entry written in a moment: that is its own to finish.
    s.changed.wait(lock, [&s] { return !s.settling; });
    s.finished = true;
    s.give_up = true;
    if (s.under_way) left.push_back(*std::exchange(s.under_way, std::nullopt));
    for (Job& job : s.waiting) left.push_back(std::move(job));
    s.waiting.clear();
    s.changed.notify_all();
  }
  for (const Job& job : left) {
    if (job.from_outbox) continue;  // it is there still
    const std::optional<std::string> body = BodyOf(job);
    if (!body) continue;
    std::string error;
    if (s.outbox.Put(job.name, *body, error)) {
      s.say("the hall did not answer in time; the game waits in " + s.outbox.directory());
    } else {
      s.say("the hall did not answer in time, and the game cannot wait in " + s.outbox.directory() + ": " + error);
    }
  }
  std::unique_lock lock(s.mutex);
  if (s.changed.wait_for(lock, kThreadEnd, [&s] { return s.ended; })) {
    lock.unlock();
    thread_.join();
  } else {
    thread_.detach();  // the shared state lives on with it
  }
}

void HallSender::Work(const std::shared_ptr<Shared>& shared) {
  Shared& s = *shared;
  std::unique_lock lock(s.mutex);
  while (true) {
    s.changed.wait(lock, [&s] { return s.finished || !s.waiting.empty(); });
    if (s.finished) break;
    s.under_way = std::move(s.waiting.front());
    s.waiting.pop_front();
    const Job begun = *s.under_way;
    lock.unlock();
    const std::optional<std::string> body = BodyOf(begun);
    // In the outbox before it goes: a program killed while the hall is slow to answer finds
    // the game there at its next start, and the hall keeps a game sent twice once.
    std::string unkept;  // why the outbox could not take it; empty when it did
    if (body && !begun.from_outbox) s.outbox.Put(begun.name, *body, unkept);
    const PostResult result = body ? s.post(*body, s.give_up) : PostResult{};
    lock.lock();
    // Finish took the job for the outbox while it was under way.
    if (s.finished || !s.under_way) break;
    s.settling = true;
    lock.unlock();
    if (body) Settle(s, begun, unkept, result);
    lock.lock();
    s.settling = false;
    s.under_way.reset();
    s.changed.notify_all();
  }
  s.ended = true;
  s.changed.notify_all();
}

void HallSender::Settle(Shared& s, const Job& job, const std::string& unkept, const PostResult& result) {
  const HallAnswer answer = ReadAnswer(result, s.outbox.directory());
  const std::string earlier = job.from_outbox ? "a game of an earlier run: " : "";
  if (answer.fate != HallAnswer::Fate::Kept) {
    // The run's earlier send that waits there is held in this one.
    s.outbox.Remove(job.name);
  } else if (!unkept.empty()) {
    s.say(answer.line + ", but it cannot be written there: " + unkept);
    return;
  }
  s.say(earlier + answer.line);
}

}  // namespace platform::hall_client
