#pragma once

namespace noravi::math {

struct MathmlNode;

// KaTeX's MathML says some boxes in ways that only its own stylesheet or HTML explain. These rewrite one
// node into the MathML Core that lays it out as KaTeX's HTML does, so that layout decodes no idiom:
// - an uncoloured \rule (mathbackground="black") is painted in the text's colour (currentcolor);
// - a raised \rule (mpadded height="s" voffset="s", meaning "raised by s") gets signed growths;
// - \raisebox (a bare voffset) raises the box itself, so its height and depth follow the shift;
// - \colorbox and \fcolorbox (mpadded width="+6pt" height="+6pt" lspace="3pt" voffset="3pt", the content
//   raised by 0.3 em) grow by \fboxsep on all four sides and keep the content on the baseline;
// - \vcenter (mpadded class="vcenter") becomes a one-cell table, which MathML centres on the math axis;
// - an array's rowspacing (KaTeX's \arraystretch and \jot folded into one gap) becomes TeX's row struts
//   in the cells, and \jot a gap and a deeper last row;
// - the full-width table around a \tag loses the cells that only KaTeX's stylesheet sizes, and keeps its
//   body in display style.
void rewriteUncolouredRule(MathmlNode& node);
void rewriteRaisedRule(MathmlNode& node);
void rewriteRaiseBox(MathmlNode& node);
void rewriteColorBox(MathmlNode& node);
void rewriteVcenter(MathmlNode& node);
void rewriteArrayRowSpacing(MathmlNode& node);
void rewriteTagTable(MathmlNode& node);

} // namespace noravi::math
