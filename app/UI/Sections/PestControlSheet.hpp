#pragma once

#include <string>
#include <vector>

#include "Model/PestToolReadout.hpp"

namespace grubin {

/// The pest-control page's tool grid: two columns from a page width of 560 points, one below (a
/// width that is not a number counts as narrow).
int pestControlColumns(double pageWidth);

/// The tools of each grid row, in tool order: shoo beside spray, then fire beside the gourd with
/// two columns; one tool a row with one.
std::vector<std::vector<PestToolKind>> pestToolRows(int columns);

/// One line of a tool's sheet of fixed properties.
struct PestPropertyRow {
    std::string label;
    std::string value;

    friend bool operator==(const PestPropertyRow&, const PestPropertyRow&) = default;
};

/// A tool's properties, labels and values in the interface language: the shoo's scatter time
/// (the current setting, in seconds), recharge and reprieve of each tool, the gourd's capacity
/// and digestion.
std::vector<PestPropertyRow> pestToolProperties(PestToolKind kind, double scatterDuration);

/// The gourd's detail line as the page shows it: none while the gourd is empty and idle.
std::optional<std::string> shownGourdDetail(const std::string& detail);

} // namespace grubin
