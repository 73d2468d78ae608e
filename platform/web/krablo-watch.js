// SPDX-License-Identifier: GPL-3.0-or-later
// /?watch=ID: a game of the hall played back on the page's machine. The game's session (its
// recording and the score file it began with) comes from the hall; the program plays it with
// its score file in a folder of the machine's memory alone, never in the player's own, and
// takes no key or click of the player's. A bar under the picture pauses it, sets its speed
// (1x with sound, 4x and 16x silent), runs the session's earlier games unseen, and offers the
// player a game of their own once the watched game's table is up.
(function() {
  var asked = new URLSearchParams(location.search).get('watch');
  if (asked === null) return;
  var kBarHeight = 44;
  var kStates = ['playing', 'paused', 'skipping', 'held', 'failed'];
  var kSpeeds = [1, 4, 16];
  var bar, status, pause, skip, yourself, speedButtons = [];
  var game = null;

  function button(text, onClick) {
    var b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.style.font = 'inherit';
    b.style.cursor = 'pointer';
    b.addEventListener('click', function(e) {
      e.currentTarget.blur();
      onClick();
    });
    bar.appendChild(b);
    return b;
  }

  // A command for the watch, taken by the program where it next waits.
  function send(command, value) {
    var page = window.Module && window.Module.krablo;
    if (!page || !page.canvas) return;
    page.events.push({type: 8, numbers: [command, value || 0, 0], code: '', text: ''});
    page.wakeNow();
  }

  function makeBar() {
    bar = document.createElement('div');
    bar.id = 'watch';
    var s = bar.style;
    s.position = 'fixed';
    s.left = s.right = s.bottom = '0';
    s.height = kBarHeight + 'px';
    s.display = 'flex';
    s.alignItems = 'center';
    s.justifyContent = 'center';
    s.gap = '0.6em';
    s.color = '#aaa';
    s.font = '16px sans-serif';
    s.cursor = 'default';
    pause = button('Pause', function() { send(1); });
    kSpeeds.forEach(function(speed) {
      var b = button(speed + 'x', function() { send(2, speed); });
      b.dataset.speed = speed;
      speedButtons.push(b);
    });
    skip = button('Skip to this game', function() { send(3); });
    status = document.createElement('span');
    status.id = 'watch-status';
    bar.appendChild(status);
    yourself = document.createElement('a');
    yourself.href = '/';
    yourself.textContent = 'Play yourself';
    yourself.style.color = '#fff';
    yourself.hidden = true;
    bar.appendChild(yourself);
    setControls(false);
    document.body.appendChild(bar);
  }

  function setControls(on) {
    [pause, skip].concat(speedButtons).forEach(function(b) { b.disabled = !on; });
  }

  function fail(text) {
    bar.dataset.state = 'failed';
    setControls(false);
    status.textContent = text;
    yourself.hidden = false;
  }

  // The program says what the watch does, and the machine time it has reached: at every
  // frame, so that the bar is redrawn only when what it says changes.
  var said = '';
  function report(state, speed, text) {
    if (state === 4) return fail('The game cannot be shown: ' + text + '.');
    bar.dataset.machineTime = text;
    var before = parseFloat(text) < game.started_ms;
    var now = [state, speed, before].join();
    if (now === said) return;
    said = now;
    bar.dataset.state = kStates[state];
    bar.dataset.speed = speed;
    pause.textContent = state === 1 ? 'Go on' : 'Pause';
    speedButtons.forEach(function(b) {
      var chosen = Number(b.dataset.speed) === speed;
      b.setAttribute('aria-pressed', String(chosen));
      b.style.fontWeight = chosen ? 'bold' : 'normal';
    });
    if (state === 3) {
      bar.dataset.heldAt = text;
      setControls(false);
      status.textContent = game.name + ' scored ' + game.score + '.';
      yourself.hidden = false;
      return;
    }
    setControls(true);
    skip.disabled = state === 2 || !before;
    speedButtons.forEach(function(b) { b.disabled = state === 2; });
    status.textContent = state === 2 ? 'The earlier games run unseen\u2026' :
      before ? 'Earlier games of the session.' : 'Game ' + game.id + ' by ' + game.name + '.';
  }

  // The hall's answer for `what`, or an error in plain words.
  function fetchFrom(path, what, missing) {
    return fetch(path).catch(function(error) {
      throw new Error('The hall could not be reached (' + error.message + ').');
    }).then(function(response) {
      if (response.status === 404 && missing !== undefined) return missing;
      if (response.status === 404) throw new Error('The hall has no ' + what + '.');
      if (!response.ok) throw new Error('The hall could not give the ' + what + ' (status ' + response.status + ').');
      return response;
    });
  }

  function load(id) {
    return fetchFrom('/api/games/' + id, 'game ' + id).then(function(response) {
      return response.json();
    }).then(function(found) {
      if (!Number.isInteger(found.session) || typeof found.started_ms !== 'number' || typeof found.ended_ms !== 'number') {
        throw new Error('The hall did not say when game ' + id + ' was played.');
      }
      game = found;
      var session = '/api/sessions/' + found.session;
      return Promise.all([
        fetchFrom(session + '/recording', 'recording of game ' + id + '\u2019s session').then(function(r) { return r.text(); }),
        fetchFrom(session + '/start.hst', 'score file of the session', null).then(function(r) {
          return r ? r.arrayBuffer() : null;
        }),
      ]);
    });
  }

  // Starts the program with `play` (krablo-start.js) once the session is here.
  window.krabloWatch = function(play) {
    makeBar();
    if (!/^[1-9][0-9]{0,11}$/.test(asked)) return fail('\u201c' + asked + '\u201d is not the number of a game.');
    status.textContent = 'Fetching game ' + asked + '\u2026';
    load(asked).then(function(got) {
      play({
        arguments: ['--watch', '/watched.krs', '/watched', game.started_ms + 'ms', game.ended_ms + 'ms'],
        krabloBelow: kBarHeight,
        krabloWatchReport: report,
        preRun: [function() {
          var FS = window.Module.FS;
          FS.writeFile('/watched.krs', got[0]);
          FS.mkdir('/watched');
          if (got[1]) FS.writeFile('/watched/KRABLO.HST', new Uint8Array(got[1]));
        }],
      });
    }).catch(function(error) { fail(error.message); });
  };
})();
