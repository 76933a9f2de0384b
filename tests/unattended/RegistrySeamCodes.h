#pragma once

// Exit codes of the utility built with the registry seam that are the
// seam's own, beyond the utility's 0, 1 and 2.
constexpr unsigned endedAtTheChange = 86; // ended as it was about to make the change it was told to
constexpr unsigned seamNotSetUp = 87;     // ended before the utility started
