#version 330 core

in vec2 texCoords;
flat in vec4 tint;

// A page of colour glyphs: premultiplied RGBA, so that filtering never darkens their edges.
uniform sampler2D tex0;

out vec4 fragColor;

void main() {
    // A shape drawn among the text: as in spriteBatch.frag.
    if (texCoords.y < -8192.0) {
        float coverage = clamp(texCoords.x, 0.0, 1.0);
        if (coverage == 0.0) {
            discard;
        }
        fragColor = vec4(tint.rgb, tint.a * coverage);
        return;
    }
    vec4 texel = texture(tex0, texCoords);
    // Only the glyph's own pixels, as for coverage glyphs.
    if (texel.a == 0.0) {
        discard;
    }
    // An emoji keeps its colours: of the text's colour only the alpha applies.
    fragColor = vec4(min(texel.rgb / texel.a, vec3(1.0)), texel.a * tint.a);
}
