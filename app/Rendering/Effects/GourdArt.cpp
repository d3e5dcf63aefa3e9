/*
 * Each gourd picture sits in a namespace-scope DrawnOnce holder built from its gourdart maker, and
 * each accessor returns that holder's value by reference.
 */
#include "Rendering/Effects/GourdArt.hpp"

#include "Rendering/Effects/DrawnOnce.hpp"
#include "Rendering/Effects/GourdPictures.hpp"

namespace grubin {

namespace {

using Still = std::shared_ptr<const Bitmap>;

const DrawnOnce<Still> bodyPicture(gourdart::makeBody);
const DrawnOnce<Still> corkPicture(gourdart::makeCork);
const DrawnOnce<Still> haloPicture(gourdart::makeHalo);
const DrawnOnce<Flipbook> vortexPicture(gourdart::makeVortex);
const DrawnOnce<Flipbook> wakePicture(gourdart::makeWake);

} // namespace

const std::shared_ptr<const Bitmap>& GourdArt::body() { return bodyPicture.get(); }
const std::shared_ptr<const Bitmap>& GourdArt::cork() { return corkPicture.get(); }
const std::shared_ptr<const Bitmap>& GourdArt::halo() { return haloPicture.get(); }
const Flipbook& GourdArt::vortex() { return vortexPicture.get(); }
const Flipbook& GourdArt::wake() { return wakePicture.get(); }

// The results are ignored, because calling each accessor only forces its picture to be drawn
// before its first real use.
void GourdArt::prepare() {
    body();
    cork();
    halo();
    vortex();
    wake();
}

} // namespace grubin
