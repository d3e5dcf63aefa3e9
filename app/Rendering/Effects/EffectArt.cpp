/*
 * Binds each of the ten effect pictures to a DrawnOnce holder that runs its drawing function on
 * the first read. The accessors return references into these holders, which stay valid for the
 * program's life. prepare reads every holder in turn, so the drawing can happen ahead of the first
 * effect.
 */
#include "Rendering/Effects/EffectArt.hpp"

#include "Rendering/Effects/DrawnOnce.hpp"
#include "Rendering/Effects/FireArt.hpp"
#include "Rendering/Effects/SprayArt.hpp"

namespace grubin {

namespace {

using Still = std::shared_ptr<const Bitmap>;

// Until its first get, each holder keeps only its drawing function; it stores the picture only
// after that first read.
const DrawnOnce<Still> mistPicture(effectart::makeMist);
const DrawnOnce<Flipbook> sprayJetPicture(effectart::makeSprayJet);
const DrawnOnce<Flipbook> sprayGustPicture(effectart::makeSprayGust);
const DrawnOnce<Flipbook> splatterPicture(effectart::makeSplatter);
const DrawnOnce<Still> fireballPicture(effectart::makeFireball);
const DrawnOnce<Flipbook> flamesPicture(effectart::makeFlames);
const DrawnOnce<Flipbook> jetPicture(effectart::makeFireJet);
const DrawnOnce<Flipbook> ashBurstPicture(effectart::makeAshBurst);
const DrawnOnce<Still> smokePicture(effectart::makeSmoke);
const DrawnOnce<Still> scorchPicture(effectart::makeScorch);

} // namespace

const std::shared_ptr<const Bitmap>& EffectArt::mist() { return mistPicture.get(); }
const Flipbook& EffectArt::sprayJet() { return sprayJetPicture.get(); }
const Flipbook& EffectArt::sprayGust() { return sprayGustPicture.get(); }
const Flipbook& EffectArt::splatter() { return splatterPicture.get(); }
const std::shared_ptr<const Bitmap>& EffectArt::fireball() { return fireballPicture.get(); }
const Flipbook& EffectArt::flames() { return flamesPicture.get(); }
const Flipbook& EffectArt::jet() { return jetPicture.get(); }
const Flipbook& EffectArt::ashBurst() { return ashBurstPicture.get(); }
const std::shared_ptr<const Bitmap>& EffectArt::smoke() { return smokePicture.get(); }
const std::shared_ptr<const Bitmap>& EffectArt::scorch() { return scorchPicture.get(); }

// A picture that has already been read is skipped by its holder's once flag. A reader that races
// with prepare waits for the same single drawing instead of starting a second one.
void EffectArt::prepare() {
    mist();
    sprayJet();
    sprayGust();
    splatter();
    fireball();
    flames();
    jet();
    ashBurst();
    smoke();
    scorch();
}

} // namespace grubin
