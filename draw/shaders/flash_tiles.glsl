// Which tiles of 64x64 pixels the show pass must draw as held: those where any pixel's hold,
// interpolated between the centres of its block and the neighbouring ones, may be above nothing.
uniform sampler2D look;  // the decide pass's
out vec4 tile;           // r: 1 where something may hold
void main() {
    ivec2 from = ivec2(gl_FragCoord.xy) * 16 - 1, last = textureSize(look, 0) - 1;
    float most = 0.0;
    for (int i = 0; i < 18 * 18; ++i) most = max(most, texelFetch(look, clamp(from + ivec2(i % 18, i / 18), ivec2(0), last), 0).r);
    tile = vec4(most > 0.0 ? 1.0 : 0.0, 0.0, 0.0, 0.0);
}
