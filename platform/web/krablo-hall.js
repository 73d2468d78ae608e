// SPDX-License-Identifier: GPL-3.0-or-later
// The hall of fame from the page. Served by a krablo-hall, the page offers each game it ends to
// the hall: the run's recording as it stood at the game's end, with the score file the run
// powered on with, which the hall replays to find the game's score itself. Nothing goes without
// the player's click, and a page from anywhere else (a plain file server, a file) never offers.
var KrabloHall = {
  // Resolves to true once the page's own origin has answered as a hall.
  found: null,
  // The day whose game the machine plays ("2027-01-02"), or null.
  day: null,
  // The last game that ended and that the hall has not stored yet: its score as this page
  // counted it, and the session to send.
  game: null,
  sending: false,
  said: '',

  start: function() {
    KrabloHall.found = fetch('/api/', {headers: {Accept: 'application/json'}, cache: 'no-store'})
      .then(function(answer) { return answer.ok ? answer.json() : null; })
      .then(function(answer) { return answer !== null && answer.hall === 'krablo-hall'; })
      .catch(function() { return false; });
    // A click on the line is the page's: the game's mouse never hears of it.
    var line = document.getElementById('hall');
    ['pointerdown', 'pointerup'].forEach(function(type) {
      line.addEventListener(type, function(e) { e.stopPropagation(); });
    });
    document.getElementById('send').addEventListener('click', function(e) {
      e.currentTarget.blur();
      KrabloHall.send();
    });
  },

  playsDay: function(day) {
    KrabloHall.day = day;
    KrabloHall.show();
  },

  // `session` is what a send carries: {recording, start_hst}.
  gameOver: function(score, session) {
    KrabloHall.game = {score: score, session: session};
    KrabloHall.said = '';
    KrabloHall.show();
  },

  send: function() {
    var game = KrabloHall.game;
    if (!game || KrabloHall.sending) return;
    KrabloHall.sending = true;
    KrabloHall.said = 'Sending the game to the hall of fame\u2026';
    KrabloHall.show();
    var session = game.session;
    var body = JSON.stringify({
      recording: session.recording, start_hst: session.start_hst, daily: KrabloHall.day !== null,
    });
    fetch('/api/sessions', {method: 'POST', headers: {'Content-Type': 'application/json'}, body: body})
      .then(function(answer) {
        return answer.json().catch(function() { return {}; }).then(function(json) {
          if (!answer.ok) {
            throw new Refusal(json.error || 'it answered with status ' + answer.status);
          }
          // The games are the session's in the order played: the one just ended is the last.
          var games = json.games || [];
          if (games.length === 0) throw new Refusal('it found no game in the recording');
          if (KrabloHall.game === game) KrabloHall.game = null;
          KrabloHall.said = KrabloHall.verdict(games[games.length - 1], game.score);
        });
      })
      .catch(function(error) {
        KrabloHall.said = error instanceof Refusal ? 'The hall refused this game: ' + error.message + '.'
                                                   : 'The hall of fame cannot be reached; try again later.';
      })
      .then(function() {
        KrabloHall.sending = false;
        KrabloHall.show();
      });
  },

  // A replay that counted another score than the page's own is said so: the player's game is
  // not the one the hall ranked.
  verdict: function(game, score) {
    var text = 'Verified: ' + ordinal(game.rank) + ' on the board with CrushMode ' + game.crush + ', ' +
               game.score + ' points' + (game.score === score ? '.' : ' (this page counted ' + score + ').');
    if (game.daily_rank) text += ' ' + ordinal(game.daily_rank) + ' on the board of the day ' + game.daily + '.';
    return text;
  },

  show: function() {
    KrabloHall.found.then(function(found) {
      var button = document.getElementById('send');
      button.hidden = !found || !KrabloHall.game;
      button.disabled = KrabloHall.sending;
      var day = KrabloHall.day ? 'This is the day\'s game of ' + KrabloHall.day + '.' : '';
      document.getElementById('hall-text').textContent = [day, KrabloHall.said].filter(Boolean).join(' ');
      document.getElementById('hall').hidden = button.hidden && !day && !KrabloHall.said;
    });
  },
};

// The hall's own words on why it took no game.
function Refusal(message) { this.message = message; }

function ordinal(n) {
  var tens = n % 100, ones = n % 10;
  var suffix = tens >= 11 && tens <= 13 ? 'th' : ones === 1 ? 'st' : ones === 2 ? 'nd' : ones === 3 ? 'rd' : 'th';
  return n + suffix;
}

KrabloHall.start();
