// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's own JavaScript (page.js) does for the host.
#pragma once
#include <cstdint>

extern "C" {

// Starts listening to the keyboard, the mouse and the window.
void krablo_page_start();

// The page's events, oldest first: 0 when none is waiting. `numbers` gets three numbers.
enum PageEvent : int {
  kNoEvent = 0,
  kKeyDown = 1,     // numbers[0]: the browser's own repeat; code, and the text it typed
  kKeyUp = 2,       // code
  kPointerMove = 3, // numbers[1], numbers[2]: the pointer in device pixels of the page
  kButtonDown = 4,  // numbers[0]: 0 left, 1 right; then the pointer
  kButtonUp = 5,
  kFocusLost = 6,
  kResized = 7,  // numbers[1], numbers[2]: the page's size in device pixels
  kWatchControl = 8,  // numbers[0]: a WatchCommand; numbers[1]: the speed asked for
};
enum WatchCommand : int { kWatchPause = 1, kWatchSpeed = 2, kWatchSkip = 3 };
int krablo_page_next_event(int32_t* numbers, char* code, int code_size, char* text, int text_size);
// 1 when an event is waiting, else 0.
int krablo_page_events_waiting();

// Gives the browser its turn for up to `ms`: back sooner when an event comes, and never
// while the page is hidden.
void krablo_page_wait(int ms);

// Where the canvas sits in the page, in device pixels.
void krablo_page_place(int x, int y, int width, int height);
// `count` rectangles of an RGB picture `width` x `height` onto the canvas, in one update of
// it; `rects` holds x, y, w, h of each.
void krablo_page_show(const uint8_t* rgb, int width, int height, const int32_t* rects, int count);

// 48 kHz samples waiting to be heard, or -1 while the page has no sound.
int krablo_page_audio_queued();
// Queues samples; they start once `cushion` of them wait. The first after a rest wakes the
// page's audio.
void krablo_page_play(const int16_t* samples, int count, int cushion);
// No sound for a while: what is queued is silence, and the page's audio stops working.
void krablo_page_audio_rest();

// The text stored under krablo.keys, up to `size` bytes with its closing 0; its length, 0
// when nothing is stored.
int krablo_page_stored_keys(char* text, int size);
// One line on the browser's console, as a warning.
void krablo_page_warn(const char* text);

// The URL asks for the day's game: 1, else 0.
int krablo_page_daily();
// The machine powered on for the day's game of `day` ("2027-01-02").
void krablo_page_show_day(const char* day);
// A game has ended with `score`: the run's recording is the file `recording` of the page's
// memory, and the score file it powered on with the `start_size` bytes at `start` (-1: there
// was none).
void krablo_page_game_over(int score, const char* recording, const uint8_t* start, int start_size);
// What a watch is doing, for its bar: the machine time (as a script writes it) or why it failed.
enum WatchState : int { kWatchPlaying = 0, kWatchPaused = 1, kWatchSkipping = 2, kWatchHeld = 3, kWatchFailed = 4 };
void krablo_page_watch_report(int state, int speed, const char* text);

void krablo_page_console(const char* text, int size);
void krablo_page_ended(int code);
}
