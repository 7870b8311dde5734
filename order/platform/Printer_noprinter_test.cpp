#include "Printer.h"
#include "TextOutput.h"

#include <gtest/gtest.h>

namespace {

TEST(NoPrinter, Placeholder) {}

} // namespace
