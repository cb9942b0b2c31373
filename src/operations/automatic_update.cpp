// The automatic update: no area menu, file dialog, VERIFY IMAGE or wait window;
// the area's reboot byte is not looked at and no reset is made.
#include "operations/automatic_update.h"

#include "bios/area_table.h"
#include "datafile/dos_files.h"
#include "datafile/load_image.h"
#include "operations/update.h"

std::string recovery_file_name(const DriveTable& drives, const char* system_id) {
    std::string name = std::string("A:\\BIOS") + system_id + ".REC";
    DosError err = DosError::NONE;
    DosFile probe = dos_open_read(drives, name, &err);
    if (probe) return name;
    return "A:\\BIOS.REC";
}

void automatic_update(const OperationContext& ctx) {
    const AreaRecord& area = ctx.areas.areas[0];
    const std::string path = recovery_file_name(*ctx.drives, ctx.system_id.c_str());
    ImageBuffer image;
    OpenChain chain;
    if (!load_update_image(ctx, path, area, false, &image, &chain)) return;
    update_program(ctx, area, path, image, chain);
}
