/*
 * Stores each simulated change before telling the delegate, so a delegate that reads the source
 * back from its callback sees the new value.
 */
#include "Model/Bridging/SimulatedLocationSource.h"

void SimulatedLocationSource::setAuthorization(Authorization authorization)
{
    _authorization = authorization;
    if (_delegate)
        _delegate->locationSourceDidChangeAuthorization();
}

void SimulatedLocationSource::moveTo(Coordinate position)
{
    _position = position;
    if (_delegate)
        _delegate->locationSourceDidUpdateLocation();
}

void SimulatedLocationSource::losePosition()
{
    _position.reset();
    if (_delegate)
        _delegate->locationSourceDidUpdateLocation();
}
