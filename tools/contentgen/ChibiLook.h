// What one chibi character looks like: palette ramps and the choice of hair, outfit, headwear and
// held item. The roster generator picks one per character; CharacterArt paints it.
#pragma once
#include "Color.h"

struct ChibiLook {
  enum Hair { HAIR_SHORT, HAIR_LONG, HAIR_TWIN, HAIR_PONY, HAIR_BOB, HAIR_BUN, HAIR_SPIKY, HAIR_BRAID, HAIR_CURL, HAIR_COUNT };
  enum Outfit { OUTFIT_TUNIC, OUTFIT_ROBE, OUTFIT_DRESS, OUTFIT_ARMOR, OUTFIT_CAPE, OUTFIT_KIMONO, OUTFIT_COUNT };
  enum Headwear {
    HEAD_NONE, HEAD_RIBBON, HEAD_CAT_EARS, HEAD_WITCH_HAT, HEAD_CROWN, HEAD_HELMET, HEAD_HALO, HEAD_HORNS,
    HEAD_HOOD, HEAD_BUNNY_EARS, HEAD_FLOWER, HEAD_HEADBAND, HEAD_BERET, HEAD_GOGGLES, HEAD_FOX_EARS,
    HEAD_SPROUT, HEAD_TIARA, HEAD_STAR_CLIP, HEAD_BIRD, HEAD_COUNT
  };
  enum Item {
    ITEM_NONE, ITEM_SWORD, ITEM_STAFF, ITEM_BOW, ITEM_AXE, ITEM_SPEAR, ITEM_WAND, ITEM_HAMMER, ITEM_BOOK,
    ITEM_SHIELD, ITEM_FAN, ITEM_LANTERN, ITEM_DAGGER, ITEM_ORB, ITEM_CLOCK, ITEM_CLOVER, ITEM_MONEY_BAG,
    ITEM_CLAPPER, ITEM_TWIN_SWORDS, ITEM_COUNT
  };
  enum Face { FACE_SMILE, FACE_OPEN, FACE_CAT, FACE_WINK, FACE_CALM, FACE_COUNT };

  Ramp skin, hair, eyes, outfit, accent;
  int hair_style = HAIR_SHORT;
  int outfit_style = OUTFIT_TUNIC;
  int headwear = HEAD_NONE;
  int item = ITEM_NONE;
  int face = FACE_SMILE;
  bool wings = false;
};
