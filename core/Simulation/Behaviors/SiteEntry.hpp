#pragma once

namespace grubin {

class BehaviorContext;
class InsectAgent;

/// Puts a walker `margin` points beyond an outer display edge, preferring edges near the
/// gathering site, facing its first point inside, and marks it as entering. Two draws.
void placeAtSiteEntry(InsectAgent& agent, const BehaviorContext& context, double margin);

} // namespace grubin
