/*
 * Defines an empty class, so including this header yields a complete type.
 */
#pragma once

class ChannelPoint {};
