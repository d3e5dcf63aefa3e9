#pragma once

#include "Foundation/Signal.hpp"
#include "Foundation/SignalStream.hpp"
#include "Models/GatheringPlace.hpp"

namespace grubin {

/// How the gathering site was found: the panel's Trash measured; estimated because no panel holds
/// a Trash, or because the only panel lies along the top edge, which holds none; the desktop bin;
/// or no site at all.
enum class GatheringSiteSource { panelWindow, panelEstimate, topPanelEstimate, desktopBin, unavailable };

/// What the application model uses of the gathering-site provider. Main thread only.
class GatheringSiteProviding {
public:
    virtual ~GatheringSiteProviding() = default;

    /// A place other than the current one refreshes the site at once; the same place does nothing.
    virtual void setPlace(GatheringPlace place) = 0;
    /// Whether guests hold tickets: tracking refreshes the site more often.
    virtual void setTracking(bool tracking) = 0;
    /// Finds the site again now; with `force` the old site is not kept.
    virtual void refresh(bool force) = 0;
    /// How the current site was found.
    virtual const Observable<GatheringSiteSource>& source() const = 0;
    /// Told before any of the provider's published values changes.
    virtual Stream<Notice> willChange() const = 0;
};

} // namespace grubin
