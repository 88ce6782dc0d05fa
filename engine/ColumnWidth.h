// Column widths between characters of the default font's widest digit and
// pixels, for both engines. d is that digit's width in pixels; a width in
// characters counts digits, and a column also has a few pixels of padding.
#pragma once

namespace tabulix {

// The padding of a column in pixels: 8 below a digit width of 13, then 8
// more for every 16 pixels of digit width.
int colSpacing(int d);
// A whole number of characters n in pixels, padding included.
int colUnitsToPixels(int n, int d);
// A width w in characters in pixels, rounded.
int colCharsToPixels(double w, int d);
// Pixels in characters, rounded to hundredths.
double colPixelsToChars(int p, int d);
// The width an Open XML column stores for w characters (in 1/256 steps).
double colCharsToWidth(double w, int d);
// A stored Open XML width w in pixels.
int colWidthToPixels(double w, int d);

}  // namespace tabulix
