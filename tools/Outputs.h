// Where zonmere-lookup writes: answers on stdout, reports of bad codes on
// stderr, both gathered in large blocks. When the two reach the same file
// the answers gathered so far go out before each report, so that the file
// shows both in the order of the input.
#pragma once

#include <string_view>

#include "BlockOutput.h"

namespace lookup {

class Outputs {
public:
    Outputs();

    BlockOutput& answers() { return answers_; }
    // Reports "subject: message" on its own line.
    void report(std::string_view subject, std::string_view message);
    // Writes out everything gathered; false once the answers cannot be
    // written. A report that cannot be written is lost, as a failed write
    // to stderr is everywhere.
    bool flush();
    int answerError() const { return answers_.error(); }

private:
    BlockOutput answers_;
    BlockOutput reports_;
    bool together_;
};

} // namespace lookup
