// Characters whose GB18030 form code page 936 reads as another character.
//
// GB18030 gives each of these characters a two-byte code that code page 936
// (the Windows GBK table, which the data files follow) maps to a private-use
// character instead, and GB18030 gives that private-use character a
// four-byte code. The data files keep the code page 936 meaning of every
// two-byte code, so these characters are written with the four-byte code of
// their private-use twin (for U+1E3F this is also its GB18030-2000 code).
// A private-use character itself keeps its two-byte code page 936 form.
#pragma once

#include <QtGlobal>

namespace store {

struct PrivateUseTwin {
    char16_t character; // the character GB18030 puts on the two-byte code
    quint32 fourByte;   // the four-byte code written for it, big-endian
};

// Sorted by character. Each row: character, its four-byte code, and (in the
// comment) the two-byte code with the private-use character that code page
// 936 reads there.
// clang-format off
inline constexpr PrivateUseTwin kPrivateUseTwins[] = {
    {0x01F9, 0x8336C830}, // A8BF = U+E7C8
    {0x1E3F, 0x8135F437}, // A8BC = U+E7C7
    {0x2E81, 0x8336C934}, // FE50 = U+E815
    {0x2E84, 0x8336C935}, // FE54 = U+E819
    {0x2E88, 0x8336C938}, // FE57 = U+E81C
    {0x2E8B, 0x8336C939}, // FE58 = U+E81D
    {0x2E8C, 0x8336CA33}, // FE5D = U+E822
    {0x2E97, 0x8336CA34}, // FE5E = U+E823
    {0x2EA7, 0x8336CB34}, // FE6B = U+E830
    {0x2EAA, 0x8336CB35}, // FE6E = U+E833
    {0x2EAE, 0x8336CB38}, // FE71 = U+E836
    {0x2EB3, 0x8336CC30}, // FE73 = U+E838
    {0x2EB6, 0x8336CC31}, // FE74 = U+E839
    {0x2EB7, 0x8336CC32}, // FE75 = U+E83A
    {0x2EBB, 0x8336CC35}, // FE79 = U+E83E
    {0x2ECA, 0x8336CD34}, // FE84 = U+E848
    {0x2FF0, 0x8336C832}, // A98A = U+E7E8
    {0x2FF1, 0x8336C833}, // A98B = U+E7E9
    {0x2FF2, 0x8336C834}, // A98C = U+E7EA
    {0x2FF3, 0x8336C835}, // A98D = U+E7EB
    {0x2FF4, 0x8336C836}, // A98E = U+E7EC
    {0x2FF5, 0x8336C837}, // A98F = U+E7ED
    {0x2FF6, 0x8336C838}, // A990 = U+E7EE
    {0x2FF7, 0x8336C839}, // A991 = U+E7EF
    {0x2FF8, 0x8336C930}, // A992 = U+E7F0
    {0x2FF9, 0x8336C931}, // A993 = U+E7F1
    {0x2FFA, 0x8336C932}, // A994 = U+E7F2
    {0x2FFB, 0x8336C933}, // A995 = U+E7F3
    {0x303E, 0x8336C831}, // A989 = U+E7E7
    {0x3447, 0x8336C937}, // FE56 = U+E81B
    {0x3473, 0x8336C936}, // FE55 = U+E81A
    {0x359E, 0x8336CA30}, // FE5A = U+E81F
    {0x360E, 0x8336CA32}, // FE5C = U+E821
    {0x361A, 0x8336CA31}, // FE5B = U+E820
    {0x3918, 0x8336CA36}, // FE60 = U+E825
    {0x396E, 0x8336CA35}, // FE5F = U+E824
    {0x39CF, 0x8336CA37}, // FE62 = U+E827
    {0x39D0, 0x8336CB30}, // FE65 = U+E82A
    {0x39DF, 0x8336CA38}, // FE63 = U+E828
    {0x3A73, 0x8336CA39}, // FE64 = U+E829
    {0x3B4E, 0x8336CB31}, // FE68 = U+E82D
    {0x3C6E, 0x8336CB32}, // FE69 = U+E82E
    {0x3CE0, 0x8336CB33}, // FE6A = U+E82F
    {0x4056, 0x8336CB36}, // FE6F = U+E834
    {0x415F, 0x8336CB37}, // FE70 = U+E835
    {0x4337, 0x8336CB39}, // FE72 = U+E837
    {0x43AC, 0x8336CC34}, // FE78 = U+E83D
    {0x43B1, 0x8336CC33}, // FE77 = U+E83C
    {0x43DD, 0x8336CC36}, // FE7A = U+E83F
    {0x44D6, 0x8336CC37}, // FE7B = U+E840
    {0x464C, 0x8336CC39}, // FE7D = U+E842
    {0x4661, 0x8336CC38}, // FE7C = U+E841
    {0x4723, 0x8336CD30}, // FE80 = U+E844
    {0x4729, 0x8336CD31}, // FE81 = U+E845
    {0x477C, 0x8336CD32}, // FE82 = U+E846
    {0x478D, 0x8336CD33}, // FE83 = U+E847
    {0x4947, 0x8336CD35}, // FE85 = U+E849
    {0x497A, 0x8336CD36}, // FE86 = U+E84A
    {0x497D, 0x8336CD37}, // FE87 = U+E84B
    {0x4982, 0x8336CD38}, // FE88 = U+E84C
    {0x4983, 0x8336CD39}, // FE89 = U+E84D
    {0x4985, 0x8336CE30}, // FE8A = U+E84E
    {0x4986, 0x8336CE31}, // FE8B = U+E84F
    {0x499B, 0x8336CE33}, // FE8D = U+E851
    {0x499F, 0x8336CE32}, // FE8C = U+E850
    {0x49B6, 0x8336CE35}, // FE8F = U+E853
    {0x49B7, 0x8336CE34}, // FE8E = U+E852
    {0x4C77, 0x8336CF30}, // FE96 = U+E85A
    {0x4C9F, 0x8336CE37}, // FE93 = U+E857
    {0x4CA0, 0x8336CE38}, // FE94 = U+E858
    {0x4CA1, 0x8336CE39}, // FE95 = U+E859
    {0x4CA2, 0x8336CF31}, // FE97 = U+E85B
    {0x4CA3, 0x8336CE36}, // FE92 = U+E856
    {0x4D13, 0x8336CF32}, // FE98 = U+E85C
    {0x4D14, 0x8336CF33}, // FE99 = U+E85D
    {0x4D15, 0x8336CF34}, // FE9A = U+E85E
    {0x4D16, 0x8336CF35}, // FE9B = U+E85F
    {0x4D17, 0x8336CF36}, // FE9C = U+E860
    {0x4D18, 0x8336CF37}, // FE9D = U+E861
    {0x4D19, 0x8336CF38}, // FE9E = U+E862
    {0x4DAE, 0x8336CF39}, // FE9F = U+E863
};
// clang-format on

} // namespace store
