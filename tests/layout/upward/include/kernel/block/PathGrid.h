/*
 * Forward-declares two classes, so pointers and references need no further includes.
 */
#pragma once

class ChannelPoint;
class GridReal;
