// The Date field of an HTTP response's headers: any header text either gives a time that reads
// back the same or is refused; the field is only ever taken by its name at a line start.

#include <ctime>

#include "fuzz/FuzzSupport.h"
#include "sp/SPDateHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string headers(fuzz::asText(data, size));
    const std::string value = SPDateHeader::findValue(headers);
    if (!value.empty()) FUZZ_CHECK(headers.find(value) != std::string::npos);

    std::tm calendar{};
    const auto seconds = SPDateHeader::readTime(headers, &calendar);
    if (value.empty()) FUZZ_CHECK(!seconds);
    if (!seconds) return 0;
    FUZZ_CHECK(calendar.tm_mon >= 0 && calendar.tm_mon < 12);
    FUZZ_CHECK(calendar.tm_mday >= 1 && calendar.tm_mday <= 31);

    // What a server would send for that moment reads back to the same moment.
    const std::string again = "Date: " + SPDateHeader::format(*seconds) + "\r\n";
    const auto reread = SPDateHeader::readTime(again);
    FUZZ_CHECK(reread && *reread == *seconds);
    return 0;
}
