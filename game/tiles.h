// The tile catalogue: the 49 image blocks cut from the sprite sheet at start-up.
#pragma once

#include "services/video.h"

namespace derrix {

struct TileCatalogue {
    ImageBlock startBanner{3201};
    ImageBlock sidePanel{1601};
    ImageBlock emptyCell{526};
    ImageBlock pieceCross{526};
    ImageBlock pieceRightDown{526};
    ImageBlock pieceVertical{526};
    ImageBlock pieceHorizontal{526};
    ImageBlock pieceDownLeft{526};
    ImageBlock pieceUpRight{526};
    ImageBlock pieceUpLeft{526};
    ImageBlock pieceSpecial8{526};
    ImageBlock pieceSpecial9{526};
    ImageBlock oilWell{1051};
    ImageBlock obstacleTile{526};
    ImageBlock sourceUp{526};
    ImageBlock sourceDown{526};
    ImageBlock sourceRight{526};
    ImageBlock sourceLeft{526};
    ImageBlock quitBanner{1576};
    ImageBlock queueFrame{3001};
    ImageBlock oilDrop{41};
    ImageBlock transitionFrame1{526};
    ImageBlock transitionFrame2{526};
    ImageBlock transitionFrame3{526};
    ImageBlock transitionFrame4{526};
    ImageBlock gameOverBlock1{526};
    ImageBlock gameOverBlock2{526};
    ImageBlock gameOverBlock3{526};
    ImageBlock playAgainBanner{1576};
    ImageBlock bonusRoundBlock1{526};
    ImageBlock bonusRoundBlock2{526};
    ImageBlock bonusRoundBlock3{526};
    ImageBlock bonusRoundBlock4{526};
    ImageBlock linkA1{526};
    ImageBlock linkA2{526};
    ImageBlock linkA3{526};
    ImageBlock linkA4{526};
    ImageBlock linkA5{526};
    ImageBlock linkA6{526};
    ImageBlock linkA7{526};
    ImageBlock linkB2{526};
    ImageBlock linkB3{526};
    ImageBlock linkB4{526};
    ImageBlock linkB5{526};
    ImageBlock linkB6{526};
    ImageBlock linkB7{526};
    ImageBlock linkA8{526};
    ImageBlock linkA9{526};
    ImageBlock linkA10{526};
};

// Cuts every block from the sprite sheet on page 0, in the catalogue's order,
// blanking the side panel's rectangle right after capturing it.
void captureTileCatalogue(Machine& m, TileCatalogue& tiles);

// The image of a piece code 1..9; nullptr for any other code (nothing is drawn).
const ImageBlock* pieceImage(const TileCatalogue& tiles, int code);

}  // namespace derrix
