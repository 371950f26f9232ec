// The mean of `span` texels, one group per fragment.
uniform sampler2D flags;
uniform ivec2 span;
out vec4 share;
void main() {
    ivec2 from = ivec2(gl_FragCoord.xy) * span;
    vec4 sum = vec4(0.0);
    for (int y = 0; y < span.y; ++y)
        for (int x = 0; x < span.x; ++x) sum += texelFetch(flags, from + ivec2(x, y), 0);
    share = sum / float(span.x * span.y);
}
