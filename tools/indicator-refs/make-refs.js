// Writes the reference tables the indicator tests compare against: for each bar file of
// tests/fixtures/indicators (about 800 daily bars taken once from the sample price store:
// a commodity whose closes often repeat at its tick, and a stock), a refs-<name>.csv with
// one row per bar and the values of other libraries and of the textbook formulas.
//
// Dev only; CI never runs it. Versions are pinned in package.json and package-lock.json:
//   cd tools/indicator-refs && npm ci && node make-refs.js
//
// Columns (empty where a library gives no value):
//   sma5_m, sma25_m   tulind SMA of the four-price mean (O + H + L + C) / 4
//   sma9_c            tulind SMA of the close
//   rsi14_tu          tulind RSI over the closes without the first bar
//   rsi14_ti          technicalindicators RSI over the same closes (two decimals)
//   stochk9           tulind stochastic %K, period 9, no slowing
//   willr14           tulind Williams %R, period 14 (-100 .. 0)
//   ema12, ema26      technicalindicators EMA (seeded with the plain mean of the first N)
//   psy12             psychological line: share of the 12 bars ending at the bar that
//                     closed higher than the bar before, in per cent
//   kairi25           deviation rate: (close - SMA25) / SMA25 x 100
//   rci9, rci9_ties   Spearman's rank correlation of price and date over 9 bars, with mean
//                     ranks for equal closes, in per cent; rci9_ties is 1 when the window
//                     holds equal closes
'use strict';
const fs = require('fs');
const path = require('path');
const tulind = require('tulind');
const ti = require('technicalindicators');

const dir = path.join(__dirname, '..', '..', 'tests', 'fixtures', 'indicators');

function readBars(file) {
  const lines = fs.readFileSync(file, 'utf8').trim().split('\n').slice(1);
  const bars = { open: [], high: [], low: [], close: [], volume: [] };
  for (const line of lines) {
    const [, o, h, l, c, v] = line.split(',').map(Number);
    bars.open.push(o), bars.high.push(h), bars.low.push(l), bars.close.push(c), bars.volume.push(v);
  }
  return bars;
}

// Right-aligns a library's output (it starts at its first full window) on the bars.
function align(n, values) {
  const out = new Array(n).fill(null);
  const shift = n - values.length;
  values.forEach((v, j) => (out[j + shift] = v));
  return out;
}

function tulindRun(name, inputs, options) {
  let result;
  tulind.indicators[name].indicator(inputs, options, (err, r) => {
    if (err) throw new Error(`${name}: ${err}`);
    result = r;
  });
  return result;
}

function psychological(close, n) {
  return close.map((_, i) => {
    if (i < n) return null;
    let rises = 0;
    for (let j = i - n + 1; j <= i; ++j) if (close[j] > close[j - 1]) ++rises;
    return (rises / n) * 100;
  });
}

function deviation(close, n) {
  return close.map((c, i) => {
    if (i < n - 1) return null;
    let sum = 0;
    for (let j = i - n + 1; j <= i; ++j) sum += close[j];
    const mean = sum / n;
    return ((c - mean) / mean) * 100;
  });
}

// Spearman's rho in per cent: date rank 1 for the newest bar, price rank 1 for the
// highest close, equal closes sharing the mean of their ranks.
function spearman(close, n) {
  const rci = [], ties = [];
  close.forEach((_, i) => {
    if (i < n - 1) return rci.push(null), ties.push(null);
    const w = close.slice(i - n + 1, i + 1).reverse();
    let d2 = 0, tied = 0;
    w.forEach((v, j) => {
      const higher = w.filter((x) => x > v).length;
      const equal = w.filter((x) => x === v).length;
      if (equal > 1) tied = 1;
      const rank = higher + (equal + 1) / 2;
      d2 += (rank - (j + 1)) ** 2;
    });
    rci.push((1 - (6 * d2) / (n * (n * n - 1))) * 100);
    ties.push(tied);
  });
  return { rci, ties };
}

function refs(name) {
  const b = readBars(path.join(dir, name));
  const n = b.close.length;
  const mean4 = b.close.map((c, i) => (b.open[i] + b.high[i] + b.low[i] + c) / 4);
  const cols = {};
  cols.sma5_m = align(n, tulindRun('sma', [mean4], [5])[0]);
  cols.sma25_m = align(n, tulindRun('sma', [mean4], [25])[0]);
  cols.sma9_c = align(n, tulindRun('sma', [b.close], [9])[0]);
  const rest = b.close.slice(1);
  cols.rsi14_tu = [null, ...align(n - 1, tulindRun('rsi', [rest], [14])[0])];
  cols.rsi14_ti = [null, ...align(n - 1, ti.RSI.calculate({ period: 14, values: rest }))];
  cols.stochk9 = align(n, tulindRun('stoch', [b.high, b.low, b.close], [9, 1, 1])[0]);
  cols.willr14 = align(n, tulindRun('willr', [b.high, b.low, b.close], [14])[0]);
  cols.ema12 = align(n, ti.EMA.calculate({ period: 12, values: b.close }));
  cols.ema26 = align(n, ti.EMA.calculate({ period: 26, values: b.close }));
  cols.psy12 = psychological(b.close, 12);
  cols.kairi25 = deviation(b.close, 25);
  const s = spearman(b.close, 9);
  cols.rci9 = s.rci;
  cols.rci9_ties = s.ties;

  const names = Object.keys(cols);
  const rows = ['bar,' + names.join(',')];
  for (let i = 0; i < n; ++i)
    rows.push([i, ...names.map((k) => (cols[k][i] == null ? '' : +cols[k][i].toPrecision(10)))].join(','));
  const out = path.join(dir, 'refs-' + name);
  fs.writeFileSync(out, rows.join('\n') + '\n');
  console.log(out);
}

for (const name of fs.readdirSync(dir).filter((f) => f.endsWith('.csv') && !f.startsWith('refs-'))) refs(name);
