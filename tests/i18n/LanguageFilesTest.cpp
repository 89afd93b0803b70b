/*
 * Checks each shipped language file against the list of text ids the program applies, and the
 * wording of two tools against each other. A file is read twice: once as a plain XML tree, which
 * still shows repeated entries, and once through readLanguageFile(), which gives the texts by id
 * as the program gets them. Both tests take the file name as their parameter, so a failure names
 * the language it belongs to. An id added to the program has to be added to the list and to all
 * six files together, or the first test fails.
 */
#include "LanguageMap.h"
#include "ResourceDir.h"

#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Every text id the program applies.
const QStringList kTextIds = {
    "ids_Chinese", "ids_Clear", "ids_Continue", "ids_English", "ids_French", "ids_German",
    "ids_Italian", "ids_Spanish", "ids_ac50", "ids_ac60", "ids_actionopenlist", "ids_angle",
    "ids_angle4p", "ids_apply", "ids_associatedcircle", "ids_blue", "ids_brightness",
    "ids_calibrationmessage", "ids_calibrationsetting", "ids_cameralist", "ids_cancel",
    "ids_capture", "ids_captureresolution", "ids_captureroi", "ids_circle", "ids_circle3p",
    "ids_cm", "ids_color", "ids_coloradjustment", "ids_colorrray", "ids_colortemperature",
    "ids_contrast", "ids_dc", "ids_default", "ids_delete", "ids_deleteall", "ids_deleteallpicture",
    "ids_deleteone", "ids_deleteonepicture", "ids_display", "ids_dm", "ids_exposurecontrol",
    "ids_exposuretarget", "ids_exposuretime", "ids_flip", "ids_format", "ids_framerate",
    "ids_gain", "ids_gamma", "ids_gray", "ids_green", "ids_height", "ids_hflip", "ids_high",
    "ids_hue", "ids_inch", "ids_language", "ids_line", "ids_linecolor", "ids_linewidth",
    "ids_messageok", "ids_mm", "ids_move", "ids_nocalibrated", "ids_nocamera", "ids_nodirexist",
    "ids_normal", "ids_notice", "ids_oncewhitebalance", "ids_openimage", "ids_owb",
    "ids_pauserecord", "ids_physicalLength", "ids_physicallengths", "ids_picturebrowing",
    "ids_pictureformat", "ids_pictureownscale", "ids_pixel", "ids_pixellength", "ids_pixels", "ids_pixeltext",
    "ids_polygon", "ids_powerfrequency", "ids_preferredpath", "ids_previewresolution",
    "ids_previewroi", "ids_rate", "ids_rate_toolbar", "ids_record", "ids_recordfilepath",
    "ids_recordsavepath", "ids_rect", "ids_red", "ids_roisetting", "ids_saturation", "ids_save",
    "ids_saveas", "ids_saveimage", "ids_setcolor", "ids_setlinewidth", "ids_setruler",
    "ids_settextsize", "ids_setting", "ids_sharpness", "ids_snap", "ids_snapresolution",
    "ids_snapsavepath", "ids_starrecord", "ids_stoprecord", "ids_superhigh", "ids_suredelete",
    "ids_suredeleteall", "ids_testsize", "ids_text", "ids_textediting", "ids_textolor", "ids_um",
    "ids_unit", "ids_uvcautoexposure", "ids_uvcautowhitebalance", "ids_uvcexposurecontrol",
    "ids_uvcolortemperature", "ids_uvexposuretime", "ids_version", "ids_versionno",
    "ids_versionok", "ids_verticalline", "ids_vflip", "ids_videoformat", "ids_whitebalance",
    "ids_width", "ids_x_offset", "ids_y_offset", "ids_zoom",
    "ids_timelapse", "ids_timelapse_count", "ids_timelapse_hours", "ids_timelapse_interval",
    "ids_timelapse_minutes", "ids_timelapse_movie", "ids_timelapse_moviefailed",
    "ids_timelapse_next", "ids_timelapse_recorderbusy", "ids_timelapse_seconds",
    "ids_timelapse_start", "ids_timelapse_stop", "ids_timelapse_taken", "ids_timelapse_unlimited",
    "ids_timelapse_writefailed",
    "ids_rec_startfailed", "ids_rec_writefailed", "ids_rec_nothingkept", "ids_rec_noframes",
    "ids_rec_saved", "ids_rec_dropped", "ids_rec_indicator", "ids_rec_repaired",
    "ids_rec_removedempty", "ids_rec_repairfailed", "ids_rec_finishing",
    "ids_zoomfit", "ids_undo", "ids_redo", "ids_crosshair", "ids_grid", "ids_fullscreen", "ids_guidestitle",
    "ids_guidesquestion",
    "ids_results", "ids_results_angle", "ids_results_angle4", "ids_results_angle_caption",
    "ids_results_area", "ids_results_circle", "ids_results_circle3p", "ids_results_csvfilter",
    "ids_results_export", "ids_results_exporttitle", "ids_results_kind", "ids_results_length",
    "ids_results_line", "ids_results_magnification", "ids_results_number", "ids_results_perpendicular",
    "ids_results_polygon", "ids_results_radius", "ids_results_rect", "ids_results_twocircles1",
    "ids_results_twocircles2", "ids_results_twocirclesdistance", "ids_results_unitsperpixel",
    "ids_discardmeasurements", "ids_fps", "ids_displaybehind", "ids_hidepanels",
    "ids_scalebar_picture", "ids_scalebar_corner", "ids_scalebar_colour", "ids_scalebar_font",
    "ids_scalebar_snapshots", "ids_scalebar_topleft", "ids_scalebar_topright", "ids_scalebar_bottomleft",
    "ids_scalebar_bottomright", "ids_scalebar_uncalibrated", "ids_histogram", "ids_histogram_luminance", "ids_histogram_red",
    "ids_histogram_green", "ids_histogram_blue", "ids_histogram_log", "ids_focus_score", "ids_focus_best",
    "ids_focus_region", "ids_focus_wholepicture", "ids_focus_shape", "ids_focus_noshape",
    "ids_edf", "ids_edf_depthmap", "ids_edf_status", "ids_edf_hint", "ids_demostage", "ids_demostage_focus",
    "ids_demostage_blankslide", "ids_demostage_lightoff", "ids_demostage_position",
    "ids_demostage_speed", "ids_demostage_dragpad",
    "ids_mosaic", "ids_mosaic_status", "ids_mosaic_lost",
    "ids_flatfield", "ids_flatfield_take", "ids_flatfield_recordings", "ids_flatfield_status",
    "ids_flatfield_nolive", "ids_flatfield_taking", "ids_flatfield_taken", "ids_flatfield_notstored",
    "ids_flatfield_refused", "ids_flatfield_none", "ids_flatfield_noframes", "ids_flatfield_mixedsizes",
    "ids_flatfield_wrongsize", "ids_flatfield_toodark", "ids_flatfield_saturated",
    "ids_nopictures", "ids_nothingopened", "ids_picturenotread", "ids_picturetoolarge",
    "ids_suredeleteallshapes", "ids_calib_zerolength", "ids_calib_zeroruler", "ids_calib_framesize",
    "ids_results_points", "ids_results_source", "ids_uvcbusy_inuse",
    "ids_choosefolder", "ids_cameragone", "ids_rec_cameragone", "ids_snap_nopicture"};

// Adds up the child nodes of every section under the root: sections with 2 and 3 entries give 5.
// Whatever stands inside a section counts, a comment or an unknown element too, which is how stray
// content is noticed. An element directly under the root is taken as a section, so only its
// children count.
int entryCount(const QDomElement& root)
{
    int count = 0;
    for (QDomElement section = root.firstChildElement(); !section.isNull(); section = section.nextSiblingElement())
        count += section.childNodes().count();
    return count;
}

// The parameter is a bare file name such as "de.xml"; the tests put the resource folder and
// "/g11n/" in front of it.
class LanguageFileTest : public ::testing::TestWithParam<const char*> {};

} // namespace

// The files as the program finds them: copied beside the binaries by the build.
TEST_P(LanguageFileTest, DefinesExactlyEveryTextIdWithText)
{
    QFile file(korvexResourceDir() + QStringLiteral("/g11n/") + QLatin1String(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    // The raw tree is needed beside the program's own reader, because a map keeps one text for
    // each id and so hides a repeated entry.
    QDomDocument document;
    QString error;
    // The false turns namespace processing off. On failure the parser's own message is printed
    // with the test.
    ASSERT_TRUE(document.setContent(&file, false, &error)) << error.toStdString();
    ASSERT_EQ(document.documentElement().tagName(), QStringLiteral("language"));

    // The same file again, this time through the reader the program uses, so its rules apply to
    // the shipped files as well.
    const LanguageFileRead read = readLanguageFile(file.fileName());
    ASSERT_TRUE(read.ok());
    const LanguageMap& texts = read.texts;
    // The list is grouped by topic, while the comparison is by position, so a sorted copy is
    // compared with the keys. A missing id, an extra one or a misspelt one makes the two lists
    // differ.
    QStringList expected = kTextIds;
    expected.sort();
    EXPECT_EQ(texts.keys(), expected);
    // Catches what the keys cannot show: with one id entered twice the keys still match, but the
    // count is one higher than the list.
    EXPECT_EQ(entryCount(document.documentElement()), expected.size()) << "each id once, nothing else";
    // Trimming first makes a text of blanks alone count as empty. The id is printed, so the
    // failing entry can be found in the file.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        EXPECT_FALSE(it.value().trimmed().isEmpty()) << it.key().toStdString();
}

// The calibration ruler and the scale bar drawn into pictures are two buttons side by side;
// a name that holds the other's reads as the same tool.
TEST_P(LanguageFileTest, NamesTheCalibrationRulerApartFromThePictureScaleBar)
{
    const LanguageFileRead read = readLanguageFile(korvexResourceDir() + QStringLiteral("/g11n/") + QLatin1String(GetParam()));
    ASSERT_TRUE(read.ok());
    // An empty text fails this test too, since every string contains the empty one.
    const QString ruler = read.texts.value(QStringLiteral("ids_setruler"));
    const QString scaleBar = read.texts.value(QStringLiteral("ids_scalebar_picture"));
    // Checked in both directions, because either name may be the longer one: "Scale" beside "Scale
    // bar" fails here, and the reverse pair fails on the next line. Ignoring case also catches a
    // name that sits inside the other with a small initial.
    EXPECT_FALSE(scaleBar.contains(ruler, Qt::CaseInsensitive)) << ruler.toStdString();
    EXPECT_FALSE(ruler.contains(scaleBar, Qt::CaseInsensitive)) << scaleBar.toStdString();
}

// Each of the two tests runs once for each of the six files, twelve runs in all. A further
// language file is covered only once its name is added here.
INSTANTIATE_TEST_SUITE_P(SixLanguages, LanguageFileTest,
                         ::testing::Values("en.xml", "zh.xml", "fr.xml", "de.xml", "es.xml", "it.xml"));
