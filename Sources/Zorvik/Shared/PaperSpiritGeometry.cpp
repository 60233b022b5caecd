#include "PaperSpiritGeometry.h"

namespace zorvik {

namespace {

enum class Kind { move, curve, close };

struct Point {
    qreal x = 0;
    qreal y = 0;
};

// One path element: the end point, then the two control points of a curve.
struct Element {
    Kind kind;
    Point end;
    Point control1;
    Point control2;
};

// outline: a move, 20 curves and a close.
constexpr Element outlineElements[] = {
    { Kind::move, { 289.352, 836.812 }, {}, {} },
    { Kind::curve, { 199.247, 788.613 }, { 252.551, 829.835 }, { 223.657, 814.38 } },
    { Kind::curve, { 161.732, 719.735 }, { 178.951, 767.189 }, { 166.038, 743.482 } },
    { Kind::curve, { 204.793, 664.908 }, { 156.73, 692.147 }, { 174.051, 670.093 } },
    { Kind::curve, { 255.763, 675.99 }, { 221.902, 662.022 }, { 246.155, 667.295 } },
    { Kind::curve, { 259.921, 677.45 }, { 257.385, 677.458 }, { 259.256, 678.115 } },
    { Kind::curve, { 261.052, 652.924 }, { 260.586, 676.784 }, { 261.095, 665.748 } },
    { Kind::curve, { 243.893, 550.666 }, { 260.96, 625.391 }, { 258.203, 608.961 } },
    { Kind::curve, { 224.64, 424.968 }, { 226.806, 481.054 }, { 223.143, 457.14 } },
    { Kind::curve, { 292.103, 291.901 }, { 227.081, 372.48 }, { 248.548, 330.139 } },
    { Kind::curve, { 386.168, 235.214 }, { 314.742, 272.025 }, { 353.279, 248.801 } },
    { Kind::curve, { 542.184, 192.19 }, { 428.778, 217.61 }, { 486.747, 201.624 } },
    { Kind::curve, { 702.891, 224.34 }, { 625.698, 177.977 }, { 654.171, 183.673 } },
    { Kind::curve, { 802.445, 315.053 }, { 761.528, 273.286 }, { 791.47, 300.569 } },
    { Kind::curve, { 856.558, 499.231 }, { 824.505, 344.165 }, { 843.405, 408.492 } },
    { Kind::curve, { 844.623, 665.794 }, { 867.58, 575.259 }, { 863.845, 627.377 } },
    { Kind::curve, { 607.397, 803.213 }, { 811.021, 732.951 }, { 733.567, 777.818 } },
    { Kind::curve, { 457.72, 819.526 }, { 553.931, 813.975 }, { 517.059, 817.993 } },
    { Kind::curve, { 393.193, 824.263 }, { 413.377, 820.672 }, { 404.073, 821.355 } },
    { Kind::curve, { 377.267, 829.38 }, { 386.2, 826.132 }, { 379.033, 828.435 } },
    { Kind::curve, { 289.352, 836.812 }, { 362.567, 837.247 }, { 313.52, 841.393 } },
    { Kind::close, {}, {}, {} },
};
// inner: a move, 27 curves and a close.
constexpr Element innerElements[] = {
    { Kind::move, { 346.136, 812.294 }, {}, {} },
    { Kind::curve, { 372.187, 805.033 }, { 352.774, 810.995 }, { 364.497, 807.728 } },
    { Kind::curve, { 440.219, 794.89 }, { 394.134, 797.342 }, { 410.384, 794.919 } },
    { Kind::curve, { 579.72, 781.759 }, { 488.628, 794.844 }, { 529.03, 791.041 } },
    { Kind::curve, { 789, 695.01 }, { 681.175, 763.181 }, { 748.946, 735.089 } },
    { Kind::curve, { 825.948, 476.636 }, { 835.568, 648.413 }, { 844.626, 594.878 } },
    { Kind::curve, { 788.808, 342.816 }, { 816.071, 414.111 }, { 800.586, 358.319 } },
    { Kind::curve, { 735.701, 336 }, { 780.553, 331.952 }, { 768.262, 330.375 } },
    { Kind::curve, { 702.686, 339.279 }, { 725.297, 337.797 }, { 710.44, 339.273 } },
    { Kind::curve, { 640.244, 272.673 }, { 667.881, 339.306 }, { 654.366, 324.889 } },
    { Kind::curve, { 610.529, 211.729 }, { 628.905, 230.748 }, { 622.701, 218.023 } },
    { Kind::curve, { 563.565, 212.655 }, { 604.063, 208.385 }, { 586.695, 208.728 } },
    { Kind::curve, { 442.916, 243.811 }, { 532.575, 217.918 }, { 479.491, 231.626 } },
    { Kind::curve, { 306.259, 317.509 }, { 376.595, 265.906 }, { 339.033, 286.163 } },
    { Kind::curve, { 253.802, 452.136 }, { 266.196, 355.825 }, { 248.995, 399.971 } },
    { Kind::curve, { 271.062, 541.75 }, { 256.085, 476.915 }, { 258.859, 491.32 } },
    { Kind::curve, { 287.867, 655.925 }, { 286.315, 604.786 }, { 288.772, 621.481 } },
    { Kind::curve, { 283.623, 694.715 }, { 287.272, 678.576 }, { 286.466, 685.944 } },
    { Kind::curve, { 264.809, 723.438 }, { 279.301, 708.048 }, { 272.758, 718.037 } },
    { Kind::curve, { 248.829, 728.916 }, { 259.563, 727.003 }, { 248.81, 730.689 } },
    { Kind::curve, { 252.941, 720.207 }, { 248.833, 728.577 }, { 250.684, 724.658 } },
    { Kind::curve, { 257.047, 710.079 }, { 255.199, 715.757 }, { 257.047, 711.199 } },
    { Kind::curve, { 232.175, 690.401 }, { 257.047, 706.21 }, { 240.604, 693.201 } },
    { Kind::curve, { 198.362, 692.291 }, { 221.16, 686.743 }, { 204.55, 687.671 } },
    { Kind::curve, { 187.297, 713.126 }, { 190.146, 698.425 }, { 187.255, 703.87 } },
    { Kind::curve, { 201.465, 751.694 }, { 187.352, 724.952 }, { 191.655, 736.666 } },
    { Kind::curve, { 290.766, 811.921 }, { 221.279, 782.046 }, { 253.863, 804.021 } },
    { Kind::curve, { 346.136, 812.294 }, { 305.675, 815.113 }, { 330.856, 815.282 } },
    { Kind::close, {}, {}, {} },
};
// fold: a move, 8 curves and a close.
constexpr Element foldElements[] = {
    { Kind::move, { 728.139, 315.439 }, {}, {} },
    { Kind::curve, { 760.315, 311.327 }, { 741.28, 313.178 }, { 755.759, 311.327 } },
    { Kind::curve, { 768.598, 310.571 }, { 764.871, 311.327 }, { 768.598, 310.987 } },
    { Kind::curve, { 685.533, 237.723 }, { 768.598, 308.476 }, { 715.808, 262.179 } },
    { Kind::curve, { 640.516, 210.14 }, { 666.427, 222.289 }, { 652.157, 213.546 } },
    { Kind::curve, { 637.311, 210.407 }, { 638.373, 209.513 }, { 636.931, 209.633 } },
    { Kind::curve, { 657.689, 263.004 }, { 647.12, 230.363 }, { 651.369, 241.332 } },
    { Kind::curve, { 689.048, 317.142 }, { 669.157, 302.335 }, { 674.79, 312.059 } },
    { Kind::curve, { 728.139, 315.439 }, { 697.805, 320.264 }, { 700.889, 320.129 } },
    { Kind::close, {}, {}, {} },
};
// lefteye: a move, 7 curves and a close.
constexpr Element lefteyeElements[] = {
    { Kind::move, { 525.824, 502.174 }, {}, {} },
    { Kind::curve, { 506.812, 475.349 }, { 519.215, 499.501 }, { 510.348, 486.991 } },
    { Kind::curve, { 508.237, 425.645 }, { 502.281, 460.434 }, { 502.991, 435.668 } },
    { Kind::curve, { 528.49, 410.841 }, { 513.951, 414.725 }, { 519.265, 410.841 } },
    { Kind::curve, { 542.485, 416.598 }, { 535.395, 410.841 }, { 537.311, 411.63 } },
    { Kind::curve, { 559.453, 468.497 }, { 554.531, 428.165 }, { 560.508, 446.449 } },
    { Kind::curve, { 535.028, 503.665 }, { 558.398, 490.535 }, { 549.112, 503.905 } },
    { Kind::curve, { 525.824, 502.174 }, { 531.862, 503.611 }, { 527.72, 502.94 } },
    { Kind::close, {}, {}, {} },
};
// righteye: a move, 7 curves and a close.
constexpr Element righteyeElements[] = {
    { Kind::move, { 630.324, 482.437 }, {}, {} },
    { Kind::curve, { 607.809, 433.697 }, { 617.951, 475.896 }, { 609.085, 456.703 } },
    { Kind::curve, { 618.257, 396.937 }, { 606.776, 415.063 }, { 609.823, 404.342 } },
    { Kind::curve, { 631.305, 391.925 }, { 622.795, 392.953 }, { 625.47, 391.925 } },
    { Kind::curve, { 645.357, 397.989 }, { 637.454, 391.925 }, { 639.734, 392.909 } },
    { Kind::curve, { 665.546, 451.226 }, { 657.405, 408.874 }, { 665.492, 430.198 } },
    { Kind::curve, { 661.574, 470.9 }, { 665.572, 461.342 }, { 664.835, 464.993 } },
    { Kind::curve, { 630.324, 482.437 }, { 654.067, 484.498 }, { 642.382, 488.812 } },
    { Kind::close, {}, {}, {} },
};

template <std::size_t N>
void append(QPainterPath& path, const Element (&elements)[N])
{
    for (const Element& element : elements) {
        switch (element.kind) {
        case Kind::move:
            path.moveTo(element.end.x, element.end.y);
            break;
        case Kind::curve:
            path.cubicTo(element.control1.x, element.control1.y, element.control2.x, element.control2.y, element.end.x,
                         element.end.y);
            break;
        case Kind::close:
            path.closeSubpath();
            break;
        }
    }
}

template <std::size_t N>
QPainterPath build(const Element (&elements)[N], Qt::FillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule);
    append(path, elements);
    return path;
}

} // namespace

QPainterPath PaperSpiritGeometry::paper() { return build(outlineElements, Qt::OddEvenFill); }

QPainterPath PaperSpiritGeometry::ink()
{
    QPainterPath path = build(outlineElements, Qt::OddEvenFill);
    append(path, innerElements);
    append(path, foldElements);
    return path;
}

QPainterPath PaperSpiritGeometry::fold() { return build(foldElements, Qt::OddEvenFill); }
QPainterPath PaperSpiritGeometry::leftEye() { return build(lefteyeElements, Qt::WindingFill); }
QPainterPath PaperSpiritGeometry::rightEye() { return build(righteyeElements, Qt::WindingFill); }

} // namespace zorvik
