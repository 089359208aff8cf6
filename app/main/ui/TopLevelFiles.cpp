// The main window's file and dialog commands: Open, Save spectrum only, Save all (Print,
// Calibrate and Preferences are wired by the work on their windows).
#include <algorithm>

#include "Dialogs.h"
#include "MsgBox.h"
#include "SpectrumFile.h"
#include "TopLevel.h"
#include "fileio/FileIO.h"

namespace {

// Descriptions and patterns alternate, separated by bars. AskFile preselects the first pair, so
// its pattern should agree with the default extension passed along: spe here, dat for the plain
// filter.
constexpr const char* kSpectrumFilter =
    "Spectrum files (*.spe)|*.spe|Data files (*.dat)|*.dat|Text files (*.txt)|*.txt|"
    "All files (*.*)|*.*";
constexpr const char* kPlainFilter =
    "Data files (*.dat)|*.dat|Text files (*.txt)|*.txt|All files (*.*)|*.*";

vorn::forms::FileDialogResult AskFile(bool save, const char* title, const char* filter,
                                      const char* ext, const std::string& folder) {
  vorn::forms::FileDialogRequest req;
  req.save = save;
  req.title = title;
  req.filter = filter;
  req.filterIndex = 1;
  req.defaultExt = ext;
  req.initialDir = folder;
  // Asking before overwriting makes sense for saving alone, so it follows the save flag.
  req.overwritePrompt = save;
  req.fileMustExist = false;  // only the folder must exist
  return vorn::forms::ShowFileDialog(req);
}

void Warn(const std::string& text) {
  vorn::forms::MsgBox(text, vorn::forms::vbExclamation, "Vorn");
}

// The counterpart of ApplySettings. A setting added to one must be added to the other, or it is
// written but not restored, or the reverse. OpenSpectrumFile also uses this to fill the document
// before reading.
SpectrumSettings FileSettings(const AnalyserSettings& a) {
  SpectrumSettings s;
  s.PresetFlags = a.PresetFlags;
  s.PresetTime = a.PresetTime;
  s.PresetCounts = a.PresetCounts;
  s.CountsLowerChannel = a.CountsLowerChannel;
  s.CountsUpperChannel = a.CountsUpperChannel;
  s.AcqMode = a.AcqMode;
  s.HighVoltage = a.HighVoltage;
  s.CoarseGain = a.CoarseGain;
  s.FineGain = a.FineGain;
  s.DigitalGain = a.DigitalGain;
  s.Threshold = a.Threshold;
  s.LLD = a.LLD;
  s.ULD = a.ULD;
  s.RiseTime = a.RiseTime;
  s.FlatTop = a.FlatTop;
  s.PoleZero = a.PoleZero;
  s.BLREnable = a.BLREnable;
  s.PUREnable = a.PUREnable;
  return s;
}

// Copies every field back without asking whether the file held it. That works because
// OpenSpectrumFile starts the document from the current settings, so an untouched field returns
// its old value.
void ApplySettings(const SpectrumSettings& s, AnalyserSettings& a) {
  a.PresetFlags = s.PresetFlags;
  a.PresetTime = s.PresetTime;
  a.PresetCounts = s.PresetCounts;
  a.CountsLowerChannel = s.CountsLowerChannel;
  a.CountsUpperChannel = s.CountsUpperChannel;
  a.AcqMode = s.AcqMode;
  a.HighVoltage = s.HighVoltage;
  a.CoarseGain = s.CoarseGain;
  a.FineGain = s.FineGain;
  a.DigitalGain = s.DigitalGain;
  a.Threshold = s.Threshold;
  a.LLD = s.LLD;
  a.ULD = s.ULD;
  a.RiseTime = s.RiseTime;
  a.FlatTop = s.FlatTop;
  a.PoleZero = s.PoleZero;
  a.BLREnable = s.BLREnable;
  a.PUREnable = s.PUREnable;
}

// The file name shown in the status bar: the part after the last folder separator.
std::string LeafName(const std::string& path) {
  // Both separators count: "C:\data\a.spe" and "data/a.spe" give "a.spe". A path without a
  // separator is returned whole, and one ending in a separator gives an empty name.
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool StartsFullFormat(const std::string& path) {
  std::string text;
  if (fileio::readWholeFile(path, text) != fileio::ReadResult::Ok) return false;
  // rfind with start position 0 can match only at the beginning, so this is a prefix test that
  // does not search the rest of the text. An unreadable file gives false above.
  return text.rfind("$SPEC_ID:", 0) == 0;
}

}  // namespace

bool TopLevel::bSaveFullSpectrum(const std::string& szFN, std::string* error) {
  SpectrumDocument doc;
  // Identity, times and settings come from what g_ holds for the shown spectrum, not from the
  // analyser, so a spectrum can be saved after the link is gone.
  doc.spectrumID = g_.gSpectrumID;
  doc.measStart = g_.gMeasStart;
  doc.liveTime = g_.gLiveTime;
  doc.realTime = g_.gRealTime;
  doc.deviceName = g_.gSpectrumDeviceName;
  doc.deviceSerial = g_.gSpectrumDeviceSerial;
  doc.settings = FileSettings(g_.gAnalyserSettings);
  // The coefficients are taken from the plot, not from g_.gCalibration. Without a calibration
  // object the document keeps its defaults.
  if (auto cal = Vistel41_.Calibration()) {
    float o = 0, s = 0, q = 0;
    cal->get_Offset(&o);
    cal->get_Slope(&s);
    cal->get_Quadratic(&q);
    doc.calibration = {o, s, q};
  }
  doc.rois = rois().FileItems();  // never a preview
  doc.counts = g_.gSpectrum;
  doc.channels = g_.gChannels;
  std::string err;
  const bool ok = SpectrumFile::saveFull(szFN, doc, err);
  // The caller may pass null if the text is of no interest; the return value alone tells success.
  if (error) *error = err;
  return ok;
}

bool TopLevel::OpenSpectrumFile(const std::string& path, std::string* error) {
  // The file is read into a document of its own: the shown spectrum, its ROIs and its
  // calibration are replaced only once the read succeeded.
  SpectrumDocument doc;
  // Filled with the current values first, because all of them are copied back to g_ below: what
  // the reader does not set then stays as it was instead of falling to a default.
  doc.spectrumID = g_.gSpectrumID;
  doc.measStart = g_.gMeasStart;
  doc.liveTime = g_.gLiveTime;
  doc.realTime = g_.gRealTime;
  doc.deviceName = g_.gSpectrumDeviceName;
  doc.deviceSerial = g_.gSpectrumDeviceSerial;
  doc.settings = FileSettings(g_.gAnalyserSettings);
  doc.counts = g_.gSpectrum;
  doc.counts.resize(SpectrumDocument::kArraySize, 0);
  doc.channels = g_.gChannels;
  std::string err;
  bool ok = SpectrumFile::readFullFile(path, doc, err);
  // The plain reader gets its turn only if the file does not begin as a full one. A damaged full
  // file thus reports its own error and is not taken for a list of counts.
  if (!ok && !StartsFullFormat(path)) ok = SpectrumFile::readPlainFile(path, doc, err);
  if (!ok) {
    if (error) *error = err;
    return false;
  }

  RoiSet& set = rois();
  set.DeleteAll();
  ClearROIInfo();  // the frames showed a ROI of the spectrum that goes
  // The state for a file without calibration: switched off, offset 0, slope 2.5, quadratic 0. The
  // first value is 0 for off and -1 for on, matching the VARIANT_BOOL values given to the plots.
  g_.gCalibration = {0, 0.0, 2.5, 0.0};
  for (Vistel4Plot* p : {&Vistel41_, &Vistel42_})
    if (auto cal = p->Calibration()) cal->put_Enable(comlite::VARIANT_FALSE);

  g_.gSpectrumID = doc.spectrumID;
  g_.gMeasStart = doc.measStart;
  g_.gLiveTime = doc.liveTime;
  g_.gRealTime = doc.realTime;
  g_.gSpectrumDeviceName = doc.deviceName;
  g_.gSpectrumDeviceSerial = doc.deviceSerial;
  ApplySettings(doc.settings, g_.gAnalyserSettings);
  if (doc.calibrationRead) {
    for (Vistel4Plot* p : {&Vistel41_, &Vistel42_}) {
      if (auto cal = p->Calibration()) {
        cal->put_Offset(float(doc.calibration.Offset));
        cal->put_Slope(float(doc.calibration.Slope));
        cal->put_Quadratic(float(doc.calibration.Quadratic));
        // Enabled last, so that the plot does not switch to an energy scale with the previous
        // coefficients.
        cal->put_Enable(comlite::VARIANT_TRUE);
      }
    }
    g_.gCalibration = {-1, doc.calibration.Offset, doc.calibration.Slope,
                       doc.calibration.Quadratic};
  }
  // Without ROIs in the file the set stays empty from DeleteAll; the old ones do not come back.
  if (doc.roisRead) set.ReplaceFromFile(doc.rois);
  // At least 1 keeps the last channel, gChannels - 1, from going negative: a count of 0 becomes 1
  // and the last point 0. The upper bound keeps the copy below inside gSpectrum.
  g_.gChannels = std::clamp<int32_t>(doc.channels, 1, int32_t(Globals::kSpectrumSize));
  // Nothing of an earlier, longer spectrum stays beyond the new channel count.
  g_.gSpectrum.assign(Globals::kSpectrumSize, 0);
  std::copy_n(doc.counts.begin(), g_.gChannels, g_.gSpectrum.begin());

  g_.gFromFile = true;
  g_.gFileName = LeafName(path);
  const auto n = int16_t(g_.gChannels);
  Vistel41_.put_Data(g_.gSpectrum);
  Vistel41_.put_Npoints(n);
  Vistel42_.put_Data(g_.gSpectrum);
  Vistel42_.put_Npoints(n);
  Vistel42_.put_FirstPoint(0);
  Vistel42_.put_LastPoint(g_.gChannels - 1);
  SetUIState(32);
  SetUIState(16);
  return true;
}

void TopLevel::mnuFileOpen_Click() {
  const auto r = AskFile(false, "Open Spectrum...", kSpectrumFilter, "spe", env_.programFolder);
  if (!r.accepted) return;
  std::string error;
  // On failure the shown spectrum is untouched, so a warning is all that is needed.
  if (!OpenSpectrumFile(r.path, &error)) Warn("Error reading file: " + error);
}

void TopLevel::mnuFileSave_Click() {
  const auto r = AskFile(true, "Save Spectrum As...", kPlainFilter, "dat", env_.programFolder);
  if (!r.accepted) return;
  // The plain list, whatever extension was chosen.
  SpectrumDocument doc;
  // Counts and channel number are all that is filled in; calibration, ROIs and settings are saved
  // through mnuFileSaveAll_Click.
  doc.counts = g_.gSpectrum;
  doc.channels = g_.gChannels;
  std::string error;
  if (!SpectrumFile::savePlain(r.path, doc, error)) Warn("Error saving file: " + error);
}

void TopLevel::mnuFileSaveAll_Click() {
  const auto r = AskFile(true, "Save Spectrum As...", kSpectrumFilter, "spe", env_.programFolder);
  if (!r.accepted) return;
  std::string error;
  // Uses the same writer as the batch and the external processing, so a change to
  // bSaveFullSpectrum reaches all three.
  if (!bSaveFullSpectrum(r.path, &error)) Warn("Error saving file: " + error);
}
