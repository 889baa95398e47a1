// Props the tutorial, advert and help pictures share: the pointing hand, gacha capsules and the
// machine, small coins and gems in flight, bullets, sparkles, little cards, and centred stamping.
#pragma once
#include "Canvas.h"
#include "Color.h"

namespace scene {

// A hand pointing straight up, fingertip at the top centre, 32 x 32 art pixels, outlined.
Canvas Hand();
// c with src centred on (cx, cy).
void Stamp(Canvas& c, const Canvas& src, float cx, float cy, bool flip_x = false);
// src with its feet (bottom centre) on (cx, bottom).
void StampFeet(Canvas& c, const Canvas& src, float cx, float bottom, bool flip_x = false);
// Four-armed twinkle of half-length arm.
void Sparkle(Canvas& c, int x, int y, int arm, Color col);
// A gacha capsule of radius r: top half in the ramp, bottom half white; open (0..1) lifts the lid and
// lets the light out.
void Capsule(Canvas& c, float cx, float cy, float r, float open, const Ramp& top);
// The gacha machine, w x h art pixels with its top-left corner at (x, y); handle turned by turn (0..1).
void GachaMachine(Canvas& c, int x, int y, int w, int h, float turn);
void Coin(Canvas& c, float cx, float cy, float r);
void Gem(Canvas& c, float cx, float cy, float r);
void Bullet(Canvas& c, float cx, float cy, float r, const Ramp& ramp);
// A small face-up card (w x h) with its rarity colour and a star.
void Card(Canvas& c, int x, int y, int w, int h, const Ramp& rarity);
// Hit burst: rays and a white core.
void Burst(Canvas& c, float cx, float cy, float r, const Ramp& ramp, int rays = 8);
// Stepped light rays fanned out from (cx, cy).
void Rays(Canvas& c, float cx, float cy, float len, int count, Color col, float turn = 0);
// Darkens the whole picture towards col by alpha, from y0 (full) to y1 (none).
void Tint(Canvas& c, int y0, int y1, Color col);
// Hit-point bar with fill in 0..1.
void HpBar(Canvas& c, int x, int y, int w, float fill);
// Five-pointed star of outer radius r.
void Star(Canvas& c, float cx, float cy, float r, Color col);
// The two leaves of the tensei door standing open (leaf_w wide, h high from y), light between them.
void OpenDoors(Canvas& c, int x, int y, int leaf_w, int gap, int h);
// Makes every non-ink pixel see-through by alpha (see-through plates and windows).
void SeeThrough(Canvas& c, uint8_t alpha);
// Roster character number index (0-based), as the sheet draws it.
Canvas Chibi(int roster_index);
// A winged, haloed girl in white (the angels of tensei) with the given hair.
Canvas Angel(const Ramp& hair);

}  // namespace scene
