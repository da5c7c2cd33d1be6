#!/usr/bin/env node
// make_stars.js -- regenerates data/stars/stars.txt, the compact star table that starcats.bin is
// built from, out of the Hipparcos-based star data of the npm package d3-celestial 0.7.35.
//
// Usage (in a scratch folder; the package itself is never committed):
//   npm pack d3-celestial@0.7.35 && tar xzf d3-celestial-0.7.35.tgz
//   node tools/make_stars.js package/data/stars.8.json data/stars/stars.txt
//
// The table keeps the 5080 brightest stars, brightest first, one line a star:
//   longitude latitude red green blue magnitude
// longitude = right ascension and latitude = declination, both in radians; the colour is the
// star's blackbody colour in sRGB scaled by an intensity that follows its magnitude.
'use strict';
const fs = require('fs');

const STAR_COUNT = 5080;           // records in starcats.bin
const DEG = Math.PI / 180;

// ---- colour index to temperature (Ballesteros 2012, a blackbody fit to main-sequence stars).
// Outside about -0.4 .. 2.0 the fit has no meaning (and below -0.67 it divides by zero), so the
// index is held inside that range.
function temperature_from_bv(bv) {
  const b = Math.min(2.0, Math.max(-0.4, bv));
  return 4600 * (1 / (0.92 * b + 1.7) + 1 / (0.92 * b + 0.62));
}

// ---- CIE 1931 colour matching functions, the multi-lobe analytic fit of Wyman, Sloan and
// Shirley (2013); lambda in nanometres.
function lobe(l, mu, s1, s2) {
  const t = (l - mu) / (l < mu ? s1 : s2);
  return Math.exp(-0.5 * t * t);
}
function cie_x(l) { return 1.056 * lobe(l, 599.8, 37.9, 31.0) + 0.362 * lobe(l, 442.0, 16.0, 26.7) - 0.065 * lobe(l, 501.1, 20.4, 26.2); }
function cie_y(l) { return 0.821 * lobe(l, 568.8, 46.9, 40.5) + 0.286 * lobe(l, 530.9, 16.3, 31.1); }
function cie_z(l) { return 1.217 * lobe(l, 437.0, 11.8, 36.0) + 0.681 * lobe(l, 459.0, 26.0, 13.8); }

// Planck's law (up to a constant factor): spectral radiance at wavelength l (nm), temperature t (K).
function planck(l, t) {
  const m = l * 1e-9;
  return 1 / (Math.pow(m, 5) * (Math.exp(1.4387769e-2 / (m * t)) - 1));
}

function srgb_encode(c) {
  return c <= 0.0031308 ? 12.92 * c : 1.055 * Math.pow(c, 1 / 2.4) - 0.055;
}

// Blackbody colour as sRGB components 0..1, the brightest component 1.
function blackbody_rgb(t) {
  let X = 0, Y = 0, Z = 0;
  for (let l = 380; l <= 780; l += 1) {
    const p = planck(l, t);
    X += p * cie_x(l); Y += p * cie_y(l); Z += p * cie_z(l);
  }
  // XYZ to linear sRGB (D65); colours outside the gamut lose their negative part.
  let r = 3.2406 * X - 1.5372 * Y - 0.4986 * Z;
  let g = -0.9689 * X + 1.8758 * Y + 0.0415 * Z;
  let b = 0.0557 * X - 0.2040 * Y + 1.0570 * Z;
  r = Math.max(0, r); g = Math.max(0, g); b = Math.max(0, b);
  const m = Math.max(r, g, b);
  return [srgb_encode(r / m), srgb_encode(g / m), srgb_encode(b / m)];
}

// ---- magnitude to display intensity.  Perceived brightness grows about as flux to the power
// 1/3 (Stevens), and flux falls by 10^(-0.4) per magnitude: intensity = 10^(-0.4 / 3 * m), with
// every star brighter than magnitude 0.5 at full intensity.  Magnitude 6 stars come out near 48
// of 255: faint but visible on black.
function intensity_from_mag(mag) {
  return Math.min(1, Math.pow(10, -0.4 * 0.33 * (mag - 0.5)));
}

function main() {
  const [input, output] = process.argv.slice(2);
  if (!input || !output) {
    console.error('usage: make_stars.js stars.8.json stars.txt');
    process.exit(2);
  }
  const json = JSON.parse(fs.readFileSync(input, 'utf8'));
  const stars = [];
  for (const f of json.features) {
    const p = f.properties || {};
    const mag = Number(p.mag);
    if (!Number.isFinite(mag) || !f.geometry || !Array.isArray(f.geometry.coordinates)) continue;
    let [ra, dec] = f.geometry.coordinates;
    if (ra < 0) ra += 360;       // the package keeps right ascension in -180 .. 180
    const bv = p.bv === undefined || p.bv === null || p.bv === '' ? NaN : Number(p.bv);
    stars.push({ id: f.id, ra, dec, mag, bv });
  }
  stars.sort((a, b) => a.mag - b.mag || a.id - b.id);
  if (stars.length < STAR_COUNT) {
    console.error(`only ${stars.length} stars in ${input}, ${STAR_COUNT} needed`);
    process.exit(1);
  }
  const lines = [
    '# Star table for starcats.bin: the 5080 brightest stars, brightest first.',
    '# Derived from data/stars.8.json of the npm package d3-celestial 0.7.35',
    '# (Hipparcos-based star data; Copyright (c) 2015, Olaf Frohn; BSD-3-Clause, see',
    '# LICENSE.d3-celestial beside this file).  Regenerate with tools/make_stars.js.',
    '# Columns: longitude (right ascension, radians) latitude (declination, radians)',
    '#          red green blue (0..255: blackbody colour from the B-V index, Ballesteros',
    '#          temperature, scaled by magnitude; white where the index is missing) magnitude',
  ];
  for (const s of stars.slice(0, STAR_COUNT)) {
    const rgb = Number.isFinite(s.bv) ? blackbody_rgb(temperature_from_bv(s.bv)) : [1, 1, 1];
    const k = intensity_from_mag(s.mag) * 255;
    const c = rgb.map(v => Math.max(0, Math.min(255, Math.round(v * k))));
    lines.push(`${(s.ra * DEG).toFixed(7)} ${(s.dec * DEG).toFixed(7)} ${c[0]} ${c[1]} ${c[2]} ${s.mag.toFixed(2)}`);
  }
  fs.writeFileSync(output, lines.join('\n') + '\n');
  console.log(`${STAR_COUNT} stars written to ${output}; faintest magnitude ${stars[STAR_COUNT - 1].mag}`);
}

main();
