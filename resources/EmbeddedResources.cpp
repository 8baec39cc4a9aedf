// The packed resources, embedded byte for byte by the assembler and registered before main(), so
// ":/assets/…" and ":/icons/…" work in every program linked with them.
#include <QResource>

asm(".section .rodata\n"
    ".balign 16\n"
    ".global pixovera_resource_data\n"
    "pixovera_resource_data:\n"
    ".incbin \"" PIXOVERA_RESOURCE_FILE "\"\n"
    ".previous\n");

extern "C" const unsigned char pixovera_resource_data[];

namespace {

[[maybe_unused]] const bool registered = QResource::registerResource(pixovera_resource_data);

} // namespace
