#pragma once
// Text in a TTF/OTF face, rasterised once with SDL2_ttf and kept until the text, the face,
// the size, the dimensions or the alignment change. A label made with createMeasuredWithTTF
// is only laid out then, and rasterised when drawn (on the writer thread when it is drawn
// through RenderTexture::renderToFile).
//
// Sizes are in points. The text is rendered at the size times the renderer's pixel density so
// it stays sharp; the content size is the rendered block divided by that density (or the
// fixed dimensions when they are set), and later density changes only re-render the pixels.
// The text is drawn in the text colour tinted by the node's colour and opacity.

#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
  public:
    // `dimensions` zero: the block is as large as the text; a width wraps lines at that width;
    // a height fixes the block's height (text placed by the vertical alignment).
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       const Size& dimensions = Size::zero(),
                                       TextHAlignment hAlignment = TextHAlignment::Left,
                                       TextVAlignment vAlignment = TextVAlignment::Top);
    // As createWithTTF, but only laid out now (the content size is right at once, text and
    // settings changed later too); the pixels are made when first drawn. Drawn only through
    // RenderTexture::renderToFile, the label then never rasterises on the main thread.
    static RefPtr<Label> createMeasuredWithTTF(const std::string& text, const std::string& fontFile,
                                               float fontSize, const Size& dimensions = Size::zero(),
                                               TextHAlignment hAlignment = TextHAlignment::Left,
                                               TextVAlignment vAlignment = TextVAlignment::Top);
    Label();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    // The wrapping width (the dimensions' width).
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    // How many times the text was rasterised (the cache shows here).
    unsigned getRasterCount() const { return rasterCount_; }

    void draw(Renderer& renderer, const DrawState& state) override;
    void prepareToDraw(float pixelDensity) override;
    // The text is rendered on the drawing thread, with a face of its own.
    std::unique_ptr<DrawJob> prepareToDrawElsewhere(float pixelDensity) override;

  private:
    class TextJob;

    void setUp(bool measuredOnly, const std::string& text, const std::string& fontFile, float fontSize,
               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    // Renders the text at `density` pixels per point; with `keepSize` the content size stays.
    void rasterize(float density, bool keepSize);
    // Sets the content size at `density`; the pixels wait for a draw.
    void measure(float density);
    void refresh();
    bool needsPixelsAt(float density) const;
    int pixelSizeAt(float density) const;
    // Everything that shapes the rendered block at `density`.
    std::string cacheKeyAt(float density) const;

    std::string text_;
    std::string fontFile_;
    std::string fontPath_;
    float fontSize_ = 12.f;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    Color4B textColor_{255, 255, 255, 255};
    RefPtr<Texture> texture_;
    float density_ = 0.f;
    unsigned rasterCount_ = 0;
    bool initialised_ = false;
    bool measuredOnly_ = false;   // made by createMeasuredWithTTF
    bool pixelsPending_ = false;  // measured, not yet rasterised
};

}  // namespace engine
