// ICU's data library with no data in it, shipped as icudt72.dll in place
// of the 30 MB one. The Qt of the Windows SDK links ICU (its Core library
// imports icuuc72.dll, which imports this), but Velmora asks ICU for
// nothing: its GBK tables are compiled in. An ICU call that would need data
// (collation, ICU's time zones, its converters) fails cleanly instead.
//
// ICU looks for its data at the one symbol icudt72_dat: a data header of
// the "ToCP" (table of contents) format, here with no entries, as ICU's own
// stub data library has it.
#include <cstdint>

namespace {

struct DataInfo {
    std::uint16_t size;
    std::uint16_t reserved;
    std::uint8_t isBigEndian;
    std::uint8_t charsetFamily; // 0: ASCII
    std::uint8_t sizeofUChar;
    std::uint8_t reservedByte;
    std::uint8_t dataFormat[4];
    std::uint8_t formatVersion[4];
    std::uint8_t dataVersion[4];
};

struct alignas(16) DataHeader {
    std::uint16_t headerSize;
    std::uint8_t magic1;
    std::uint8_t magic2;
    DataInfo info;
    char padding[8];
    std::uint32_t count; // entries in the table of contents
    std::uint32_t reserved;
    std::uint64_t emptyEntry[2];
};

} // namespace

// The library's entry point (it needs no C runtime): loads, does nothing.
extern "C" int __stdcall icuDataEntry(void *, unsigned long, void *)
{
    return 1;
}

extern "C" __declspec(dllexport) const DataHeader icudt72_dat = {
    32, 0xda, 0x27, {sizeof(DataInfo), 0, 0, 0, 2, 0, {'T', 'o', 'C', 'P'}, {1, 0, 0, 0}, {0, 0, 0, 0}}, {}, 0, 0, {},
};
