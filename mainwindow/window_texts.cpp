/*
 * Defines the main window's fixed texts as constant string views over literals that the compiler
 * joins from adjacent pieces, so nothing is built at run time. A string_view can be
 * constant-initialized from a literal, so these constants are ready before any dynamic
 * initialization and may be read from other static initializers. The texts are UTF-8 bytes, which
 * the printed page turns into QString through FromUtf8. Lines end in CR LF, and an empty CR LF
 * line separates paragraphs.
 */
#include "mainwindow/window_texts.h"

namespace velmora {

// The version macro sits between literals, so it must expand to a string literal for the three
// pieces to join into one.
const std::string_view kCreditLine =
    "Version " VELMORA_VERSION_MAJOR_MINOR
    "  -  random eigenvalues for Horn's parallel analysis, from Monte Carlo simulation";

// The literal is split after the last escape because a hex escape takes in every hex digit that
// follows it, and the digits of the next piece would otherwise be read into that escape.
const std::string_view kRightsNotice =
    "\xC2\xA9 2024\xE2\x80\x93"
    "2026 The Velmora Analysis developers";

// It ends with CR LF, so text placed after it begins on its own line.
const std::string_view kDisclaimerText =
    "Velmora Analysis lists the mean eigenvalues of random data of the same size as your study. "
    "Retain the factors whose actual eigenvalues exceed their random counterparts.\r\n"
    "\r\n"
    "This program is provided \"as is\", without warranty of any kind, express or implied, including "
    "fitness for a particular purpose and the accuracy of its results. You use it at your own risk.\r\n";

// The comments between the literals number its paragraphs and are not part of the string; the only
// escapes in the text are the quotes around "as is" and the CR LF line ends.
const std::string_view kHelpText =
    // 1. What the program is for.
    "Velmora Analysis is for determining the number of factors to extract in factor analysis. In essence "
    "it is a large table of random eigenvalues produced by Monte Carlo simulation, like the tables of "
    "random eigenvalues that Lautenschlager (1989) published for parallel analysis. Its tables come "
    "mostly from a simulation of our own, described below.\r\n"
    "\r\n"
    // 2. How to use it.
    "Simply enter the number of variables and subjects used in your factor analysis and Velmora Analysis "
    "will generate a set of random eigenvalues (and their standard error) which can be compared to your "
    "actual eigenvalues. Actual eigenvalues above their random counterparts should be retained while "
    "those below their random counterparts should not.\r\n"
    "\r\n"
    // 3. Where parallel analysis comes from.
    "Parallel analysis was proposed by Horn (1965): a factor is retained when its eigenvalue in the actual "
    "data is larger than the mean eigenvalue of random data with the same numbers of variables and "
    "subjects. Simulation studies that compared the rules for choosing the number of factors or "
    "components have found parallel analysis to be among the most accurate of them (Zwick & Velicer, "
    "1986; Velicer, Eaton, & Fava, 2000).\r\n"
    "\r\n"
    // 4. to 7. References.
    "Horn, J. L. (1965). A rationale and test for the number of factors in factor analysis. "
    "Psychometrika, 30, 179-185.\r\n"
    "\r\n"
    "Lautenschlager, G. J. (1989). A comparison of alternatives to conducting Monte Carlo analyses for "
    "determining parallel analysis criteria. Multivariate Behavioral Research, 24, 365-395.\r\n"
    "\r\n"
    "Velicer, W. F., Eaton, C. A., & Fava, J. L. (2000). Construct explication through factor or "
    "component analysis: A review and evaluation of alternative procedures for determining the number of "
    "factors or components. In R. D. Goffin & E. Helmes (Eds.), Problems and solutions in human "
    "assessment (pp. 41-71). Boston: Kluwer Academic.\r\n"
    "\r\n"
    "Zwick, W. R., & Velicer, W. F. (1986). Comparison of five rules for determining the number of "
    "components to retain. Psychological Bulletin, 99, 432-442.\r\n"
    "\r\n"
    // 8. How to cite the program.
    "If you use Velmora Analysis in your research, please cite it as:\r\n"
    "Velmora Analysis (Version 2.0) [Computer software].\r\n"
    "\r\n"
    // 9. How the tables were made.
    "The tables: for each of 20 numbers of variables (5 to 100 in steps of 5) and 11 numbers of subjects "
    "(100 to 2,500), samples of random normal data were drawn, and the eigenvalues of each sample's "
    "correlation matrix were computed. The tables hold the mean of each eigenvalue over the samples and "
    "the standard error of that mean. For 15 to 100 variables each mean is taken over 1,000 samples. The "
    "values for 5 and 10 variables, and ten eigenvalues and eight standard errors elsewhere, come from an "
    "earlier, independent simulation of about 100 samples per grid point and are used unchanged; "
    "at the grid points that hold one of those single values, the other eigenvalues were "
    "shifted by a common small amount so that they add up to the number of variables. For numbers "
    "between the grid points the values are interpolated linearly, first across variables and then "
    "across subjects.\r\n"
    "\r\n"
    // 10. Warranty disclaimer.
    "Velmora Analysis is provided \"as is\", without warranty of any kind, express or implied, including "
    "fitness for a particular purpose and the accuracy of its results. It must be used with professional "
    "care and judgment by a user qualified to interpret factor analyses, who bears all risk of its "
    "use.\r\n";

}  // namespace velmora
