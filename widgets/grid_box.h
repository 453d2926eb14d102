#pragma once
// The empty plot every graph starts from: a dark field with a grey frame and
// a faint grid of four rows and six columns, the pen back at the top left.
namespace vesto {

class ImageView;

void drawGridBox(ImageView& image);

}  // namespace vesto
