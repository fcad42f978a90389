#!/usr/bin/node
// image-q as an anchor of the quality benchmark: one picture's reference,
// 32 x 32 in 8-bit sRGB, remapped to each of the 16 palettes by every
// colour distance of image-q with its nearest colour, Riemersma and each of
// its nine error diffusion kernels in both of its error modes.
//
//   node imageq.js PALETTES REFERENCE OUT
//
// PALETTES: 16 lines of 15 colours as RRGGBB; REFERENCE: 3072 bytes, RGB
// row by row; OUT: a line per variant and palette,
// "VARIANT PALETTE SLOTS", SLOTS 1024 hexadecimal digits, 0 for the
// palette's first colour.
'use strict';
const fs = require('fs');
const iq = require('image-q');

const distances = {
  'cie94-textiles': iq.distance.CIE94Textiles,
  'cie94-graphic-arts': iq.distance.CIE94GraphicArts,
  'ciede2000': iq.distance.CIEDE2000,
  'color-metric': iq.distance.CMetric,
  'euclidean': iq.distance.Euclidean,
  'euclidean-bt709-noalpha': iq.distance.EuclideanBT709NoAlpha,
  'euclidean-bt709': iq.distance.EuclideanBT709,
  'manhattan': iq.distance.Manhattan,
  'manhattan-bt709': iq.distance.ManhattanBT709,
  'manhattan-nommyde': iq.distance.ManhattanNommyde,
  'pngquant': iq.distance.PNGQuant,
};
const kernels = {
  'floyd-steinberg': iq.image.ErrorDiffusionArrayKernel.FloydSteinberg,
  'false-floyd-steinberg': iq.image.ErrorDiffusionArrayKernel.FalseFloydSteinberg,
  'stucki': iq.image.ErrorDiffusionArrayKernel.Stucki,
  'atkinson': iq.image.ErrorDiffusionArrayKernel.Atkinson,
  'jarvis': iq.image.ErrorDiffusionArrayKernel.Jarvis,
  'burkes': iq.image.ErrorDiffusionArrayKernel.Burkes,
  'sierra': iq.image.ErrorDiffusionArrayKernel.Sierra,
  'two-sierra': iq.image.ErrorDiffusionArrayKernel.TwoSierra,
  'sierra-lite': iq.image.ErrorDiffusionArrayKernel.SierraLite,
};

// Every variant: its name and a maker of its quantiser.
function variants() {
  const all = [];
  for (const [dname, Distance] of Object.entries(distances)) {
    all.push([`${dname}/nearest`, () => new iq.image.NearestColor(new Distance())]);
    all.push([`${dname}/riemersma`, () => new iq.image.ErrorDiffusionRiemersma(new Distance())]);
    for (const [kname, kernel] of Object.entries(kernels)) {
      // image-q's two ways of taking the error: from the picture's own
      // colour (its default), or from the colour as carried, error and all
      // (its GIMP mode).
      for (const carried of [false, true])
        all.push([`${dname}/${kname}${carried ? '/carried' : ''}`,
                  () => new iq.image.ErrorDiffusionArray(new Distance(), kernel, true, 0, carried)]);
    }
  }
  return all;
}

function main(palettesPath, referencePath, outPath) {
  const palettes = fs.readFileSync(palettesPath, 'utf8').trim().split('\n').map(
      (line) => line.trim().split(/\s+/).map((hex) => parseInt(hex, 16)));
  const reference = fs.readFileSync(referencePath);
  if (reference.length !== 3072) throw new Error(`${referencePath}: not 32 x 32 RGB`);
  const rgba = new Uint8Array(4096);
  for (let i = 0; i < 1024; ++i) {
    rgba[4 * i] = reference[3 * i];
    rgba[4 * i + 1] = reference[3 * i + 1];
    rgba[4 * i + 2] = reference[3 * i + 2];
    rgba[4 * i + 3] = 255;
  }
  const lines = [];
  for (const [name, make] of variants()) {
    palettes.forEach((colours, p) => {
      const palette = new iq.utils.Palette();
      for (const c of colours)
        palette.add(iq.utils.Point.createByRGBA((c >> 16) & 255, (c >> 8) & 255, c & 255, 255));
      const image = iq.utils.PointContainer.fromUint8Array(rgba, 32, 32);
      const out = make().quantizeSync(image, palette).toUint8Array();
      let slots = '';
      for (let i = 0; i < 1024; ++i) {
        const rgb = (out[4 * i] << 16) | (out[4 * i + 1] << 8) | out[4 * i + 2];
        const slot = colours.indexOf(rgb);
        if (slot < 0) throw new Error(`${name}: a colour off palette ${p + 1}`);
        slots += slot.toString(16);
      }
      lines.push(`${name} ${p + 1} ${slots}`);
    });
  }
  fs.writeFileSync(outPath, lines.join('\n') + '\n');
}

main(...process.argv.slice(2));
