/*
 * Each tool picture sits in a namespace-scope DrawnOnce holder built from its pesttoolart maker,
 * and the accessors return that holder's value by reference.
 */
#include "Rendering/Effects/PestToolArt.hpp"

#include "Rendering/Effects/DrawnOnce.hpp"
#include "Rendering/Effects/PestToolPictures.hpp"

namespace grubin {

namespace {

using Still = std::shared_ptr<const Bitmap>;

const DrawnOnce<Still> sprayPicture(pesttoolart::makeSprayCan);
const DrawnOnce<Still> valvePicture(pesttoolart::makeValve);
const DrawnOnce<Still> firePicture(pesttoolart::makeFlamethrower);
const DrawnOnce<Still> gustPicture(pesttoolart::makeGust);

} // namespace

const std::shared_ptr<const Bitmap>& PestToolArt::spray() { return sprayPicture.get(); }
const std::shared_ptr<const Bitmap>& PestToolArt::valve() { return valvePicture.get(); }
const std::shared_ptr<const Bitmap>& PestToolArt::fire() { return firePicture.get(); }
const std::shared_ptr<const Bitmap>& PestToolArt::gust() { return gustPicture.get(); }

// Each call is made only to force its picture to be drawn, and the returned references are
// dropped.
void PestToolArt::prepare() {
    spray();
    valve();
    fire();
    gust();
}

} // namespace grubin
