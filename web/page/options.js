// The URL query as the game's command-line options: each key maps to one option, each value is one
// argument (nothing is split or expanded), and the game's own parser checks them as it checks a
// shell's. Only the tables' own keys count, so a key named like an object's built-in property
// ("constructor", "__proto__", "toString") is an unknown option like any other.
(function (page) {
  'use strict';
  const Flags = { 'autoplay': '--autoplay', 'until-outcome': '--until-outcome', 'debug-overlay': '--debug-overlay',
    'headless': '--headless' };
  const Values = { 'level': '--level', 'seed': '--seed', 'frames': '--frames', 'seconds': '--seconds',
    'press': '--press', 'analytics-url': '--analytics-url' };
  const own = (table, key) => Object.prototype.hasOwnProperty.call(table, key);
  // A page run is at most an hour of game time: longer runs are no one's play and would hold the tab.
  page.MaxSeconds = 3600;
  page.MaxFrames = 60 * page.MaxSeconds;
  page.TapsFile = '/tmp/taps.txt';
  page.RecordFile = '/tmp/recorded-taps.txt';

  page.optionsFromQuery = function (search, dataDir) {
    const args = ['--data-dir', dataDir];
    let taps = null, record = false, speed = 1, level = false, length = false, headless = false,
      outcome = false;
    // (No destructuring: the toolchain's JavaScript optimizer does not read it.)
    for (const pair of new URLSearchParams(search)) {
      const key = pair[0], value = pair[1];
      if (own(Flags, key)) {
        if (value !== '') throw new Error(`"${key}" takes no value`);
        args.push(Flags[key]);
        headless = headless || key === 'headless';
        outcome = outcome || key === 'until-outcome';
      } else if (own(Values, key)) {
        if (key === 'frames' && /^\d+$/.test(value) && Number(value) > page.MaxFrames)
          throw new Error(`"frames" is at most ${page.MaxFrames} in the page (an hour of play)`);
        if (key === 'seconds' && Number(value) > page.MaxSeconds)
          throw new Error(`"seconds" is at most ${page.MaxSeconds} in the page`);
        level = level || key === 'level';
        length = length || key === 'frames' || key === 'seconds';
        args.push(Values[key], value);
      } else if (key === 'report') {
        if (value !== '' && value !== '-') throw new Error('"report" takes no value: the report goes to the console');
        args.push('--report', '-');
      } else if (key === 'record-taps') {
        if (value !== '') throw new Error('"record-taps" takes no value: the taps go to the console');
        record = true;
      } else if (key === 'taps') {
        // Entries as in a taps file, separated by commas; the game checks each.
        if (/[\r\n]/.test(value)) throw new Error('"taps" holds entries separated by commas');
        taps = value.split(',').map((s) => s.trim()).filter((s) => s !== '').join('\n') + '\n';
        args.push('--taps', page.TapsFile);
      } else if (key === 'speed') {
        if (!/^([1-9]|1[0-6])$/.test(value)) throw new Error('"speed" wants a whole number from 1 to 16');
        speed = Number(value);
      } else {
        throw new Error(`unknown option "${key}"`);
      }
    }
    // A level in a link is played, not stored: the next plain visit starts where the player was.
    if (level) args.push('--no-store-level');
    // A headless run that waits for the outcome ends within the page's longest run all the same.
    if (headless && outcome && !length) args.push('--seconds', String(page.MaxSeconds));
    if (record) args.push('--record-taps', page.RecordFile);
    return { args, taps, record, speed, headless };
  };
})(window.wobblePage = window.wobblePage || {});
