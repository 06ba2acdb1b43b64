// Loading through the I/O manager: choosing a reader, the stepwise load of rows a
// plug-in delivers into a new one-layer picture, and the one-call load built on it.
#include <memory>
#include <new>

#include "base/error_codes.h"
#include "base/file_path.h"
#include "base/file_stream.h"
#include "engine/picture/ftz_manage.h"
#include "engine/picture/image_io_jobs.h"
#include "engine/picture/picture.h"
#include "engine/pixels/layer_base.h"
#include "formats/manager/filter_list.h"
#include "formats/manager/load_modes.h"
#include "formats/manager/load_session.h"
#include "formats/manager/reader_lookup.h"
#include "formats/manager/save_format.h"

namespace {

// The step result that marks a finished load (the value of FTzSTEP_FINISHED). DoLoading stores it
// as the job's outcome, and DoLoadEnd gives a picture only for it.
constexpr int kFinished = 2001;

// The manager runs only two load modes: rows the plug-in delivers through the data callback, and
// the native layered reader.
bool ModeFits(uint32_t mode)
{
    return mode == FTzMODE_ROWS || mode == FTzMODE_NATIVE;
}

// The first of the plug-in's load modes that the manager can run, or 0.
uint32_t FittingLoadMode(void* plugin)
{
    uint32_t mode = 0;
    void* find = FTzLoadFindFirstSupportMode(plugin, &mode);
    bool fits = ModeFits(mode);
    // The search stops at the first mode that fits. When the search cannot be opened, no later
    // mode is asked for.
    while (find && !fits && FTzLoadFindNextSupportMode(plugin, find, &mode))
        fits = ModeFits(mode);
    if (find)
        FTzLoadFindSupportModeClose(plugin, find);
    // The last mode read is returned only when it fits, so a plug-in with no runnable mode gives
    // 0.
    return fits ? mode : 0;
}

// Why no plug-in reads the file. A file whose name is of the native format was refused by
// its content test, which takes every file that starts like one: it is not of that format.
// Any other keeps what the lookup stored: a system error when the file cannot be read, else
// the refusal of the last content test.
int NoReaderError(const _tagPTzFILE* file)
{
    // PTzLastErrorOr never gives 0, so the caller always has a failure code to store.
    const int stored = PTzLastErrorOr(ITzERR_INVALID);
    CFTzManage* manage = CFTzManage::Get();
    void* list = manage ? manage->GetList() : nullptr;
    // A positive stored code (a system error from reading the file) is kept as it is, as is the
    // stored code when there is no plug-in list.
    if (stored > 0 || !list)
        return stored;
    // The first call with no buffer counts the filters; the second fills them. If the array cannot
    // be allocated, nothing is checked and the stored code stands.
    const uint32_t count = FTzLoadGetFilter(list, nullptr, 0);
    std::unique_ptr<_tagFTzFILTERINFO[]> filters(new (std::nothrow) _tagFTzFILTERINFO[count]);
    const uint32_t filled = filters ? FTzLoadGetFilter(list, filters.get(), count) : 0;
    for (uint32_t i = 0; i < filled; ++i) {
        // Only plug-ins whose runnable mode is native, and whose name patterns match the file,
        // turn the failure into -1701.
        if (FittingLoadMode(filters[i].plugin) == FTzMODE_NATIVE && PTzMatchExt(file, filters[i].patterns))
            return ITzERR_NOT_NATIVE;
    }
    return stored;
}

int LoadGetData_1(uint32_t row, uint32_t rows, _tagPTzCOLORCONVERTBUFFER* buffer, void* user)
{
    // user is the job that StartRowsLoad put in the receiver; -1 stops the plug-in when it is
    // missing.
    auto* job = static_cast<ITzLoadJob*>(user);
    if (!job || !job->manager)
        return -1;
    return job->manager->ReceiveRows(job->picture, row, rows, buffer);
}

// A picture of the image's size with one opaque white ARGB layer named "Layer".
ITzPicture* MakeLoadPicture(const _tagFTzIMAGEINFO_1& info)
{
    // A size of zero or less is refused. StartRowsLoad then reports the stored last error, or -51.
    if (info.width <= 0 || info.height <= 0)
        return nullptr;
    std::unique_ptr<ITzPicture> picture(new (std::nothrow) ITzPicture());
    // Create_1 gives nonzero on failure. With a null colour it makes the one opaque white layer,
    // which is why layer 0 exists below.
    if (!picture || picture->Create_1(static_cast<uint32_t>(info.width), static_cast<uint32_t>(info.height), nullptr))
        return nullptr;
    picture->SetXPelsPerMeter(static_cast<uint32_t>(info.xPelsPerMeter));
    picture->SetYPelsPerMeter(static_cast<uint32_t>(info.yPelsPerMeter));
    picture->GetLayerbyIndex(0)->SetName(u"Layer");
    return picture.release();
}

// Starts the plug-in's session and prepares the picture: 0, or the failure's code with
// the session ended and the picture destroyed.
int StartRowsLoad(ITzLoadJob& job)
{
    int error = 0;
    job.session = FTzLoadStart_1V1(job.plugin, job.stream, nullptr, job.setting, &error);
    if (!job.session)
        return error ? error : PTzLastErrorOr(-1);
    _tagFTzIMAGEINFO_1 info = {};
    int result = FTzLoadGetInfo_1(job.session, &info);
    if (result == 0) {
        job.picture = MakeLoadPicture(info);
        result = job.picture ? 0 : PTzLastErrorOr(PTzERR_OUT_OF_MEMORY);
    }
    if (result == 0) {
        // A rowOrder of 1 marks rows that arrive bottom-up; ReceiveRows fills the band in that
        // direction.
        job.manager->SetBandDirection(info.rowOrder == 1 ? 1 : 0);
        _tagPTzCOLORMODE mode = info.mode;
        uint16_t bits = info.bits;
        // The picture may change mode and bits to what it can hold. The plug-in is then asked to
        // deliver rows in that form.
        if (job.picture->LoadNeedConvertColor_1(&mode, &bits))
            result = FTzLoadSetColorMode_1(job.session, mode, bits);
    }
    if (result == 0) {
        // The receiver holds the job's address, which stays valid because DoLoadStart allocates
        // the job on the heap.
        job.receiver = {LoadGetData_1, &job};
        result = FTzLoadSetDataCallBack_1(job.session, &job.receiver);
    }
    // Any failed step ends the session and deletes the picture here. The stream and the setting
    // are left for FreeLoadJob.
    if (result != 0) {
        FTzLoadEnd_1(job.session);
        job.session = nullptr;
        delete job.picture;
        job.picture = nullptr;
    }
    return result;
}

int StartNativeLoad(ITzLoadJob& job)
{
    job.native.reset(new (std::nothrow) lumatra::native::PictureReader(job.stream));
    if (!job.native)
        return PTzFail(PTzERR_OUT_OF_MEMORY);
    // A reader that failed at once gives its error. It is reset so that the job holds no failed
    // reader.
    if (job.native->Failed()) {
        const int error = job.native->Error();
        job.native.reset();
        return error;
    }
    return 0;
}

// releaseSetting is false only after a successful DoLoadEnd, where the picture's format has taken
// over the setting.
void FreeLoadJob(ITzLoadJob* job, bool releaseSetting)
{
    job->native.reset();
    if (job->session)
        FTzLoadEnd_1(job->session);
    if (job->stream)
        PTzFileStreamDestory(job->stream);
    if (releaseSetting && job->setting)
        FTzReleaseFormatSetting(job->plugin, job->setting);
    delete job->picture;
    delete job;
}

}  // namespace

namespace lumatra {

bool ChooseReader(const _tagPTzFILE* file, void** plugin, uint32_t* mode)
{
    CFTzManage* manage = CFTzManage::Get();
    if (!manage || !manage->GetList())
        return false;
    void* candidate = nullptr;
    void* search = FTzLoadFindFirstPlugIn(manage->GetList(), file, &candidate, 1);
    if (!search)
        return false;
    bool found = false;
    // Candidates are walked in lookup order until one has a runnable mode. Both the plug-in and
    // the mode are written only for that one.
    do {
        if (const uint32_t fitting = FittingLoadMode(candidate)) {
            *plugin = candidate;
            *mode = fitting;
            found = true;
        }
    } while (!found && FTzLoadFindNextPlugIn(search, &candidate));
    FTzLoadFindPlugInClose(search);
    return found;
}

}  // namespace lumatra

ITzLoadJob* ITzImageIOManager::DoLoadStart(const _tagPTzFILE* file)
{
    // The comma expression stores -1 and then gives null.
    if (!file)
        return PTzSetLastError(-1), nullptr;
    auto* job = new (std::nothrow) ITzLoadJob();
    if (!job)
        return PTzSetLastError(PTzERR_OUT_OF_MEMORY), nullptr;
    job->manager = this;
    // The lookup's own failures only, not what an earlier call left.
    PTzSetLastError(0);
    if (!lumatra::ChooseReader(file, &job->plugin, &job->mode)) {
        PTzSetLastError(NoReaderError(file));
        delete job;
        return nullptr;
    }
    job->setting = FTzCreateFormatSetting(job->plugin);
    job->stream = PTzFileStreamCreate_1(file, 2, PTzFILESTREAM_WINDOW);
    // A failed stream gives the stored error, or -1. Otherwise the start that matches the chosen
    // mode runs.
    const int result = !job->stream               ? PTzLastErrorOr(-1)
                       : job->mode == FTzMODE_ROWS ? StartRowsLoad(*job)
                                                   : StartNativeLoad(*job);
    if (result != 0) {
        PTzSetLastError(result);
        // No picture has the setting yet, so it is released along with the job.
        FreeLoadJob(job, true);
        return nullptr;
    }
    return job;
}

int ITzImageIOManager::DoLoading(ITzLoadJob* job, uint8_t* percent)
{
    // Once an outcome is stored, every further call gives 0, which ends the caller's loop.
    if (!job || job->outcome != 0)
        return 0;
    if (job->native) {
        const int more = job->native->Step();
        if (percent)
            *percent = static_cast<uint8_t>(job->native->Progress());
        if (more)
            return 1;
        // The native reader's outcome is either finished or its error.
        job->outcome = job->native->Finished() ? kFinished : job->native->Error();
        return 0;
    }
    uint8_t progress = 0;
    // The plug-in always gets somewhere to write progress, even when the caller passes null.
    const int result = FTzLoading_1(job->session, percent ? percent : &progress);
    // 0 (FTzSTEP_CONTINUE) means more rows remain.
    if (result == 0)
        return 1;
    job->outcome = result;
    // Rows still held in the band reach layer 0 only here. A failed write replaces the outcome, so
    // DoLoadEnd then gives no picture.
    if (result == kFinished) {
        if (const int written = FlushBand(job->picture))
            job->outcome = written;
    }
    return 0;
}

ITzPicture* ITzImageIOManager::DoLoadEnd(ITzLoadJob* job)
{
    return DoLoadEnd(job, nullptr);
}

ITzPicture* ITzImageIOManager::DoLoadEnd(ITzLoadJob* job, _tagITzLOADREPORT* report)
{
    // Zeroed first, so a rows load or a failed load reports all 0.
    if (report)
        *report = {};
    if (!job)
        return nullptr;
    ITzPicture* picture = nullptr;
    if (job->outcome == kFinished) {
        // A native load hands over its reader's picture. For a rows load, the job's pointer is
        // cleared so that FreeLoadJob does not delete the picture being returned.
        picture = job->native ? job->native->TakePicture() : job->picture;
        job->picture = nullptr;
        if (picture && job->native && report)
            *report = job->native->Report();
    }
    if (picture) {
        const _tagITzPICTFORMETSETTING format = {job->plugin, job->setting};
        picture->SetFormat(&format);
    } else {
        // An outcome of 0 (ended before loading finished) or finished without a picture is
        // reported as -1001.
        PTzSetLastError(job->outcome && job->outcome != kFinished ? job->outcome : ITzERR_INVALID);
    }
    FreeLoadJob(job, !picture);
    return picture;
}

void ITzImageIOManager::DoLoadCancel(ITzLoadJob* job)
{
    if (job)
        FreeLoadJob(job, true);
}

ITzPicture* ITzImageIOManager::LoadImageFile(const _tagPTzFILE* file)
{
    return LoadImageFile_1(file, nullptr);
}

ITzPicture* ITzImageIOManager::LoadImageFile_1(const _tagPTzFILE* file, _tagITzLOADREPORT* report)
{
    ITzLoadJob* job = DoLoadStart(file);
    // A null job from a failed start makes DoLoading give 0 at once. DoLoadEnd(null) then gives
    // null and keeps DoLoadStart's error.
    while (DoLoading(job, nullptr)) {
    }
    return DoLoadEnd(job, report);
}
