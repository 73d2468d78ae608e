// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hall_client/hall_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "tests/support/scratch_directory.h"

namespace platform::hall_client {
namespace {

using namespace std::chrono_literals;

// A hall that answers each post with the next of its answers, and can hold a post until it is
// let go (or told to give up); it keeps the bodies and the player's lines it saw.
class FakeHall {
 public:
  // The body is recorded and announced before the wait, so a test that holds the hall can call
  // Bodies(1) to learn that a post is under way and then look at the outbox in the middle of it.
  PostResult Post(const std::string& body, const std::atomic<bool>& give_up) {
    std::unique_lock lock(mutex_);
    bodies_.push_back(body);
    changed_.notify_all();
    // The wait lets go of the mutex, so the test can still call Answer, Hold and Bodies while a
    // post is held.
    changed_.wait(lock, [&] { return !holding_ || give_up; });
    // Status 0 stands for a post that got no answer. A post given up takes nothing from answers_,
    // so the next post gets the answer meant for it.
    if (give_up) return {0, "", "given up"};
    // The answer is picked after the hold, so one queued while the post was held still counts.
    // With none queued, the post is taken with no games, and tests that don't care about the
    // answer need not set one.
    PostResult answer = answers_.empty() ? PostResult{201, R"({"games": []})", ""} : answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    return answer;
  }
  void Say(const std::string& line) {
    const std::lock_guard lock(mutex_);
    lines_.push_back(line);
    changed_.notify_all();
  }

  // Wakes nobody, since no wait depends on answers_: an answer has to be queued before the post it
  // is meant for is let go.
  void Answer(PostResult answer) {
    const std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
  }
  void Hold(bool holding) {
    const std::lock_guard lock(mutex_);
    holding_ = holding;
    changed_.notify_all();
  }
  // The lines once there are `count`, or those there are after a few seconds.
  std::vector<std::string> Lines(size_t count) {
    std::unique_lock lock(mutex_);
    // A wait that runs out is not reported here; the caller sees too few lines in its own
    // comparison.
    changed_.wait_for(lock, 5s, [&] { return lines_.size() >= count; });
    return lines_;
  }
  // Returns all the bodies seen so far, not just `count` of them, so comparing the whole list also
  // catches a post too many. Bodies(0) returns without waiting.
  std::vector<std::string> Bodies(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 5s, [&] { return bodies_.size() >= count; });
    return bodies_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<PostResult> answers_;
  std::vector<std::string> bodies_;
  std::vector<std::string> lines_;
  bool holding_ = false;
};

class HallSenderTest : public ::testing::Test {
 protected:
  // The callbacks hold `this`, so a sender must go before the fixture does. Tests keep it in a
  // local variable, which is destroyed at the end of the test body.
  std::unique_ptr<HallSender> Sender() {
    return std::make_unique<HallSender>(
        outbox, "run-now", [this](const std::string& body, const std::atomic<bool>& give_up) { return hall.Post(body, give_up); },
        [this](const std::string& line) { hall.Say(line); });
  }
  // A missing or unreadable entry reads as "(none)", so a failed comparison shows plainly that
  // nothing was kept.
  std::string Kept(const std::string& name) { return outbox.Read(name, error).value_or("(none)"); }

  // Declared before the outbox, whose path is made from it, and so destroyed after it.
  krablo_test::ScratchDirectory scratch;
  Outbox outbox{scratch.File("outbox")};
  FakeHall hall;
  std::string error;
};

// The maker owns a copy of the text, so the sender may call it after the statement that made it
// has ended.
HallSender::BodyMaker Body(std::string body) {
  return [body] { return body; };
}

const PostResult kUnreachable{0, "", "Connection refused"};
const PostResult kBusy{503, R"({"error": "busy"})", ""};
const PostResult kRefused{422, R"({"error": "not a game of KRABLO"})", ""};
const PostResult kRanked{201, R"({"games": [{"rank": 1, "crush": "off", "score": 10}]})", ""};

TEST_F(HallSenderTest, AGameTheHallCannotTakeWaitsInTheOutboxUntilALaterSendOfTheRunGoes) {
  hall.Answer(kUnreachable);
  hall.Answer(kRanked);
  const auto sender = Sender();
  sender->Send(Body("game 1"));
  EXPECT_EQ(hall.Lines(1).back(), "the hall cannot be reached (Connection refused); the game waits in " + outbox.directory());
  EXPECT_EQ(Kept("run-now.json"), "game 1");
  // The second body holds both games and goes under the same entry name, so once it is ranked
  // nothing of the first send remains to be sent.
  sender->Send(Body("games 1 and 2"));
  EXPECT_EQ(hall.Lines(2).back(), "the hall ranks your game 1st on the CrushMode off board (10 points)");
  sender->Finish(2s);
  EXPECT_TRUE(outbox.Names().empty());
  EXPECT_EQ(hall.Bodies(2), (std::vector<std::string>{"game 1", "games 1 and 2"}));
}

TEST_F(HallSenderTest, AGameIsInTheOutboxWhileItGoesAndLeavesItOnceRanked) {
  hall.Hold(true);
  const auto sender = Sender();
  sender->Send(Body("game 1"));
  // Waits until the post is held; before that the entry might not be written yet.
  hall.Bodies(1);
  // A program killed now still has the game for its next start.
  EXPECT_EQ(Kept("run-now.json"), "game 1");
  // Queued before Hold(false): the other way round, the post could leave with the default answer,
  // which ranks no game.
  hall.Answer(kRanked);
  hall.Hold(false);
  hall.Lines(1);
  sender->Finish(2s);
  EXPECT_TRUE(outbox.Names().empty());
}

TEST_F(HallSenderTest, OnlyTheLatestOfTheSendsThatWaitGoes) {
  hall.Hold(true);
  const auto sender = Sender();
  sender->Send(Body("game 1"));
  hall.Bodies(1);
  // With "game 1" held in the hall, this send has to wait, and the next one takes its place before
  // it can go.
  sender->Send(Body("games 1 and 2"));
  sender->Send(Body("games 1, 2 and 3"));
  hall.Hold(false);
  // Three sends give two lines, as the one replaced is never posted and so has no answer to tell.
  hall.Lines(2);
  sender->Finish(2s);
  EXPECT_EQ(hall.Bodies(2), (std::vector<std::string>{"game 1", "games 1, 2 and 3"}));
}

TEST_F(HallSenderTest, TheOutboxGoesAndAnEntryLeavesOnlyWhenTheHallHasAnswered) {
  // Each entry holds its own name as its body, so the bodies the hall saw tell which entries went
  // and in what order.
  for (const char* name : {"a.json", "b.json", "c.json", "d.json"}) ASSERT_TRUE(outbox.Put(name, name, error));
  // The answers fall to the entries in order: a.json is ranked and b.json refused, so both leave;
  // c.json meets a busy hall and d.json an unreachable one, so both stay.
  hall.Answer(kRanked);
  hall.Answer(kRefused);
  hall.Answer(kBusy);
  hall.Answer(kUnreachable);
  const auto sender = Sender();
  sender->SendOutbox();
  // Waits for all four answers before Finish, whose time limit could otherwise cut the later posts
  // short.
  const std::vector<std::string> lines = hall.Lines(4);
  sender->Finish(2s);
  EXPECT_EQ(hall.Bodies(4), (std::vector<std::string>{"a.json", "b.json", "c.json", "d.json"}));
  EXPECT_EQ(outbox.Names(), (std::vector<std::string>{"c.json", "d.json"}));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "a game of an earlier run: the hall refused the game: not a game of KRABLO");
}

TEST_F(HallSenderTest, AnEarlierSendOfTheRunRefusedForGoodLeavesTheOutbox) {
  hall.Answer(kBusy);
  hall.Answer(kRefused);
  const auto sender = Sender();
  sender->Send(Body("game 1"));
  hall.Lines(1);
  EXPECT_EQ(Kept("run-now.json"), "game 1");
  // This body covers "game 1" too, so its refusal settles the kept copy as well, and the entry
  // goes.
  sender->Send(Body("games 1 and 2"));
  hall.Lines(2);
  sender->Finish(2s);
  EXPECT_TRUE(outbox.Names().empty());
}

TEST_F(HallSenderTest, AtTheEndASendThatTakesTooLongIsGivenUpAndKept) {
  hall.Hold(true);
  const auto sender = Sender();
  sender->Send(Body("game 1"));
  hall.Bodies(1);
  const auto began = std::chrono::steady_clock::now();
  sender->Finish(100ms);
  const auto took = std::chrono::steady_clock::now() - began;
  // The lower bound shows that the post was given its full time; the upper one, that giving up
  // ends a post the hall would hold for ever.
  EXPECT_GE(took, 100ms);
  EXPECT_LT(took, 1s);
  EXPECT_EQ(Kept("run-now.json"), "game 1");
  EXPECT_EQ(hall.Lines(1).back(), "the hall did not answer in time; the game waits in " + outbox.directory());
  // After Finish a send is dropped: the hall still has the one body from before.
  sender->Send(Body("too late"));
  EXPECT_EQ(hall.Bodies(1).size(), 1u);
}

TEST_F(HallSenderTest, SendsNothingOfItsOwnRunFromTheOutbox) {
  // The entry bears the name this sender uses for its own run, so SendOutbox must pass it over,
  // though it was there before the sender was made.
  ASSERT_TRUE(outbox.Put("run-now.json", "this run's, kept before it began", error));
  const auto sender = Sender();
  sender->SendOutbox();
  sender->Finish(200ms);
  EXPECT_TRUE(hall.Bodies(0).empty());
}

TEST_F(HallSenderTest, ItsThreadLeavesTheSignalsToTheMachine) {
  // Written on the sender's thread and read on this one, hence atomic. It starts at -1, so a post
  // that never ran fails the test just as an unblocked signal does.
  std::atomic<int> blocked = -1;
  HallSender sender(outbox, "run-now", [&](const std::string&, const std::atomic<bool>&) {
    sigset_t mask;
    // With no new set given, the call changes nothing and just reads the mask of the thread that
    // runs the post.
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    // A close comes to the machine's thread; a cut connection fails a write, not the program.
    blocked = sigismember(&mask, SIGTERM) == 1 && sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGPIPE) == 1;
    return kRanked;
  }, [](const std::string&) {});
  sender.Send(Body("game 1"));
  sender.Finish(2s);
  EXPECT_EQ(blocked, 1);
}

}  // namespace
}  // namespace platform::hall_client
