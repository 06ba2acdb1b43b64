// How the drawing of a printed page went, as the print that ends the document reads it:
// the user's cancel passes quietly, a failure is told with its reason.
#pragma once

namespace quorvel {

struct PageOutcome {
    // The picture's part went onto the page whole. A page the picture does not reach
    // is left blank: neither drawn, cancelled nor failed.
    bool drawn = false;
    // The user stopped it in the progress dialog.
    bool cancelled = false;
    // Why it failed, a code ErrorReason reads; 0 when it did not.
    int error = 0;
};

}  // namespace quorvel
